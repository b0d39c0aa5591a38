/*
 * Exercises OffscreenRuntime as the other tests use it: frames run on demand against a virtual
 * clock, screenshots go to PNG files, and audio and storage can be inspected. Each test gets its
 * own save folder, which is removed afterwards.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/Bitmap.hpp"
#include "runtime/audio/RecordingAudio.hpp"
#include "runtime/offscreen/OffscreenRuntime.hpp"

using namespace rt;

namespace {

class Offscreen : public ::testing::Test {
protected:
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("morunda-offscreen-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void TearDown() override { std::filesystem::remove_all(dir); }
    RuntimeOptions options(int w = 640, int h = 960) {
        RuntimeOptions o;
        o.saveDir = dir.string();
        o.device.screenWidth = w;
        o.device.screenHeight = h;
        o.logLevel = LogLevel::Off;
        return o;
    }
};

}  // namespace

TEST_F(Offscreen, VirtualClockStepsEachFrameAndFrameRateZeroStopsFrames) {
    OffscreenRuntime rt(options());
    int enter = 0, timer = 0;
    rt.ticker().addEnterFrame([&] { ++enter; });
    rt.ticker().setInterval(100, [&] { ++timer; });
    rt.runFrames(25);
    EXPECT_EQ(rt.framesRun(), 25u);
    EXPECT_EQ(enter, 25);
    EXPECT_NEAR(rt.clock().monotonicMs(), 25 * 1000.0 / 24, 1e-6);
    // 25 frames at 24 a second are 1041.7 ms, which holds ten intervals of 100 ms. The slow frames
    // below bring the clock to 1641.7 ms and the count to 16.
    EXPECT_EQ(timer, 10);
    // A slow display: 60 ms a frame.
    rt.runFrames(10, 60);
    EXPECT_NEAR(rt.clock().monotonicMs(), 25 * 1000.0 / 24 + 600, 1e-6);
    EXPECT_EQ(timer, 16);
    // Suspended: no frames, but timers still run.
    rt.ticker().setFrameRate(0);
    // The clock still moves by 1/24 s a step, so 12 steps add 500 ms: at 2141.7 ms the timer has
    // fired 21 times.
    rt.runFrames(12);
    EXPECT_EQ(enter, 35);
    EXPECT_EQ(rt.framesRun(), 35u);
    EXPECT_EQ(timer, 21);
}

TEST_F(Offscreen, ScreenshotCoversTheVisibleAreaOfATallerDevice) {
    OffscreenRuntime rt(options(640, 1136));
    // The stage is 960 high, so the 176 extra units are split into bands of 88 above and below.
    EXPECT_DOUBLE_EQ(rt.stage().visibleArea().y, -88);
    // A marker in the band above the stage must appear at the top of the picture.
    auto marker = std::make_shared<RectShape>(640, 20, Color::rgb(0xFF0000));
    marker->y = -88;
    rt.stage().addChild(marker);
    std::string png = (dir / "tall.png").string();
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(rt.screenshot(png));
    SDL_Surface* img = IMG_Load(png.c_str());
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->w, 640);
    EXPECT_EQ(img->h, 1136);
    // RGBA32 puts the bytes in the order red, green, blue, alpha on any machine, so px[0] is red
    // and px[1] green.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_RGBA32, 0);
    auto* px = static_cast<uint8_t*>(rgba->pixels);
    EXPECT_GT(px[0], 200);  // red at the very top
    EXPECT_LT(px[1], 50);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(img);
}

TEST_F(Offscreen, ServicesAreRecordedForTests) {
    OffscreenRuntime rt(options());
    rt.platform().audio.playEffect("ClickSound", 1.5);
    auto events = rt.audio().takeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NE(describe(events[0]).find("ClickSound"), std::string::npos);
    Record& rec = rt.store().open("morunda");
    rec.set("tapCount", Value(int32_t{7}));
    rec.flush();
    // Waits for the store to finish its writing before the folder is examined.
    rt.store().waitIdle();
    EXPECT_FALSE(std::filesystem::is_empty(dir));
}

TEST_F(Offscreen, AShapeFarFromAnyScreenIsRefusedBeforeAnythingIsSized) {
    // 3000x1 would make a visible area of 2,880,000 x 960 stage units (about 11 GB of pixels).
    for (auto [w, h] : {std::pair{3000, 1}, std::pair{1, 16384}}) {
        // In the narrow case the width sets the scale: 1 pixel stands for 640 units, so 16384
        // pixels would be 10,485,760 units high.
        EXPECT_THROW(OffscreenRuntime rt(options(w, h)), std::runtime_error) << w << "x" << h;
    }
    // A shape of 4 to 1 is still accepted and can be drawn.
    OffscreenRuntime widest(options(3840, 960));
    EXPECT_TRUE(widest.screenshot((dir / "wide.png").string()));
}
