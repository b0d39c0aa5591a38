// The records screen's ad slots against scripted web views: the rectangle slot over its
// marker, out of the way of the opening replay, paused under the idle popup with the footer
// and icon slot 2, and stopped when the screen is left.
#include "RecordsFixture.hpp"
#include "common/Ad.hpp"
#include "runtime/offscreen/ScriptedWebViews.hpp"

namespace {

class RecordsAdsTest : public RecordsTest {
protected:
    // The records screen with its rectangle page loaded.
    void showWithRectangleLoaded(rt::DeviceInfo device = {}) {
        startGame(device);
        showRecords();
        ASSERT_TRUE(view("morunda_300_250").complete("広告"));
        runtime->runFrames(1);
    }
    rt::ScriptedWebView& view(std::string_view page) {
        rt::ScriptedWebView* v = runtime->scriptedWeb()->find(page);
        if (!v) throw std::runtime_error("no web view of " + std::string(page));
        return *v;
    }
    // On the stage with some area (a hidden view waits 1,000 units above it).
    static bool onStage(const rt::WebView& v) {
        auto r = v.viewport();
        return r && !r->empty() && r->y > -1000;
    }
    Ad& rectangle() { return *main->ad_300_250; }
};

TEST_F(RecordsAdsTest, TheRectangleSlotSitsOnItsMarkerWithItsTwoMinutePeriod) {
    struct Case {
        int height;
        double y;
    };
    // The marker sinks by half the extra height of a tall display.
    const Case cases[] = {{960, 496}, {1136, 540}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        rt::DeviceInfo device;
        device.screenHeight = c.height;
        device.os = "iOS";
        showWithRectangleLoaded(device);
        EXPECT_EQ(rectangle().StartFlg, 1);
        EXPECT_EQ(rectangle().reload_sec, 120);
        EXPECT_EQ((std::array<int32_t, 4>{rectangle().adX, rectangle().adY, rectangle().adW,
                                          rectangle().adH}),
                  (std::array<int32_t, 4>{324, static_cast<int32_t>(c.y), 300, 250}));
        EXPECT_TRUE(onStage(view("morunda_300_250")));
        EXPECT_EQ(main->ad_fotter->StartFlg, 1);
        EXPECT_EQ(main->ad_icon2->StartFlg, 1);
    }
}

TEST_F(RecordsAdsTest, TheReplayStopsTheRectangleSlotAndClosingItBringsItBack) {
    showWithRectangleLoaded();
    tap("op_btn");
    EXPECT_EQ(rectangle().StartFlg, 0);
    EXPECT_FALSE(onStage(view("morunda_300_250"))) << "the view would cover the story";
    EXPECT_EQ(main->ad_fotter->StartFlg, 1);

    runtime->runFrames(5);
    tap("op_pop.close_btn2");
    EXPECT_EQ(rectangle().StartFlg, 1);
    EXPECT_TRUE(onStage(view("morunda_300_250")));
    EXPECT_EQ(rectangle().adY, 496);
}

TEST_F(RecordsAdsTest, TheIdlePopupPausesTheScreensSlotsAndShowsTheLargeOne) {
    showWithRectangleLoaded();
    runtime->pointerMove({1, 1});
    runtime->runFrames(1441);
    ASSERT_EQ(scene().houchiPop.stat, 1);
    EXPECT_FALSE(onStage(view("morunda_300_250")));
    EXPECT_EQ(main->ad_600_500->StartFlg, 1);

    tap("houchi_pop.close_btn");
    EXPECT_EQ(main->ad_600_500->StartFlg, 0);
    EXPECT_TRUE(onStage(view("morunda_300_250")));
}

TEST_F(RecordsAdsTest, LeavingTheScreenStopsItsSlots) {
    showWithRectangleLoaded();
    main->toShop();
    EXPECT_EQ(rectangle().StartFlg, 0);
    EXPECT_FALSE(onStage(view("morunda_300_250")));
}

}  // namespace

namespace {

// The ad's label and tray come with the ad: with no page loaded (no network) the screen shows
// no empty box.
TEST_F(RecordsAdsTest, TheAdsLabelAndTrayShowOnlyWhileTheAdIsThere) {
    startGame();
    showRecords();
    auto& frame = screenChild<rt::DisplayObject>("waku5");
    EXPECT_FALSE(frame.visible) << "nothing loaded yet";
    ASSERT_TRUE(view("morunda_300_250").complete("広告"));
    runtime->runFrames(1);
    EXPECT_TRUE(frame.visible);
    tap("op_btn");  // the replay stops the slot
    EXPECT_FALSE(frame.visible);
    runtime->runFrames(5);
    tap("op_pop.close_btn2");
    EXPECT_TRUE(frame.visible);
}

}  // namespace
