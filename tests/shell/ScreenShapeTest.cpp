/*
 * Starts the app on devices of different shape and checks the visible area, the position of the
 * bars and the clip that follow from it. The design area is 640 x 960; extra height or width is
 * split evenly, so the origin turns negative.
 */
#include <unistd.h>

#include "ShellFixture.hpp"

TEST_F(ShellTest, LayoutAdaptsToTheScreenShape) {
    struct Case {
        int width, height;
        const char* os;
        int32_t displayWidth, displaynHeight, stdX, stdY;
        bool differs;
    };
    // 1080 x 1920 scales to 640 x 1137, and (960 - 1137) / 2 gives -88 after truncation. 1536 x
    // 2048 keeps the height and widens to 720, so x starts at -40. Windows logs the difference but
    // keeps the design area.
    const Case cases[] = {
        {640, 960, "Android", 640, 960, 0, 0, false},
        {640, 1136, "iOS", 640, 1136, 0, -88, true},
        {1080, 1920, "Android", 640, 1137, 0, -88, true},
        {1536, 2048, "iOS", 720, 960, -40, 0, true},
        {1080, 1920, "Windows 10", 640, 960, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + c.os);
        rt::DeviceInfo device;
        device.screenWidth = c.width;
        device.screenHeight = c.height;
        device.os = c.os;
        start(device);
        EXPECT_EQ(main->displayWidth, c.displayWidth);
        EXPECT_EQ(main->displaynHeight, c.displaynHeight);
        EXPECT_EQ(main->stdX, c.stdX);
        EXPECT_EQ(main->stdY, c.stdY);
        EXPECT_EQ(logCount("画面サイズが違う"), c.differs ? 1 : 0);
        // The bars follow the visible edges.
        EXPECT_EQ(screenChild<rt::Clip>("info_bar").y, c.stdY);
        EXPECT_EQ(screenChild<rt::Clip>("menu_bar").y, 760 - c.stdY);
        // The stage is cut to that area, whatever the window shows around it.
        const auto& clip = runtime->stage().clipRect();
        ASSERT_TRUE(clip);
        EXPECT_DOUBLE_EQ(clip->x, c.stdX);
        EXPECT_DOUBLE_EQ(clip->y, c.stdY);
        EXPECT_DOUBLE_EQ(clip->w, c.displayWidth);
        EXPECT_DOUBLE_EQ(clip->h, c.displaynHeight);
    }
}
