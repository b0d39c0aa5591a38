#include <unistd.h>

#include "ShellFixture.hpp"

// Renders the bare factory screen, covered and started, on a 2:3 and a taller screen; the
// pictures land in MORUNDA_SHOT_DIR (or the temp folder) for people to look at.
TEST_F(ShellTest, BareFactoryScreenRendersToPng) {
    const char* env = std::getenv("MORUNDA_SHOT_DIR");
    std::filesystem::path out = env ? env : std::filesystem::temp_directory_path();
    for (auto [w, h] : {std::pair{640, 960}, std::pair{640, 1136}}) {
        rt::DeviceInfo device;
        device.screenWidth = w;
        device.screenHeight = h;
        start(device);
        main->economy.gameStartFlg = 1;
        main->economy.money = 9876543.2;
        main->economy.mps = 321.45;
        std::string size = std::to_string(w) + "x" + std::to_string(h);
        auto covered = out / ("shell_factory_loading_" + size + ".png");
        runtime->runFrames(1);
        ASSERT_TRUE(runtime->screenshot(covered.string()));
        passGate();  // with the first frame: the gate passes, then the overlay shows
        ASSERT_TRUE(screenChild<rt::Clip>("culc_mc").visible);
        ASSERT_TRUE(runtime->screenshot((out / ("shell_factory_calc_" + size + ".png")).string()));
        runtime->runFrames(2);
        auto started = out / ("shell_factory_" + size + ".png");
        ASSERT_TRUE(runtime->screenshot(started.string()));
        EXPECT_GT(std::filesystem::file_size(started), 1000u);
    }
}
