/*
 * Plays the shipped story and idle popups to chosen moments and saves each as a PNG for people to
 * compare by eye. The story tests step the popup with playTo and then capture the fixture's stage
 * with shot, while the tall-display test builds a runtime of its own and captures that instead.
 * The only checks are that the screenshots succeeded. When MORUNDA_SHOT_DIR is unset, SetUp skips
 * every test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "StoryFixture.hpp"

// Pictures of the story and the idle popup for people to look at: set MORUNDA_SHOT_DIR to a
// folder.

namespace {

const char* shotDir() {
    return std::getenv("MORUNDA_SHOT_DIR");
}

class StoryShots : public StoryFixture {
protected:
    void SetUp() override {
        // The skip returns from SetUp at once, so the null folder name never reaches the
        // filesystem call or a test body.
        if (!shotDir()) GTEST_SKIP() << "MORUNDA_SHOT_DIR not set";
        std::filesystem::create_directories(shotDir());
    }
    void shot(const std::string& name) {
        const std::string path = (std::filesystem::path(shotDir()) / (name + ".png")).string();
        EXPECT_TRUE(rt.screenshot(path)) << path;
    }
    // Plays to a frame of the story by tapping through the waits on the way.
    void playTo(OpPop& pop, int32_t frame) {
        // The position is checked before each step, so a frame already reached returns at once;
        // that is why callers ask for frames in rising order.
        while (pop.mc.currentFrame() < frame) {
            if (pop.isWaiting())
                tapAt(STORY_SPOT);
            else
                rt.runFrames(1);
        }
    }
};

TEST_F(StoryShots, AFrameFromEachPartOfTheStory) {
    auto pop = makeOpPop(OpPop::MODE_FIRST_RUN);
    openOpPop(*pop);
    rt.runFrames(1);
    const int32_t frames[] = {1, 12, 25, 34, 40, 50, 57, 66, 100, 126, 138};
    for (int32_t frame : frames) {
        playTo(*pop, frame);
        shot("story_" + std::to_string(frame));
    }
}

TEST_F(StoryShots, RecordsModeAtTheEndAfterThreeReplays) {
    auto pop = makeOpPop(OpPop::MODE_RECORDS);
    openOpPop(*pop);
    for (int replay = 0; replay < 3; ++replay) {
        playTo(*pop, OpPop::END_FRAME);
        // The replay must bring the popup back before END_FRAME, or the next playTo would return
        // without playing anything.
        tap(pop->replay_btn);
    }
    playTo(*pop, OpPop::END_FRAME);
    shot("story_records_end");
}

TEST_F(StoryShots, BothPopupsOnATallDisplay) {
    rt::RuntimeOptions o = options();
    o.device.screenWidth = 640;
    o.device.screenHeight = 1136;
    // The fixture's own runtime already exists with its default screen, so the 640 by 1136 display
    // needs a second one.
    rt::OffscreenRuntime tall(o);
    for (const char* symbol : {"OpeningPop", "IdlePop"}) {
        auto clip = tall.platform().design.build(symbol);
        clip->gotoAndStop(1);
        tall.stage().addChild(clip);
        tall.runFrames(1);
        const std::string path =
            (std::filesystem::path(shotDir()) / ("tall_" + std::string(symbol) + ".png")).string();
        EXPECT_TRUE(tall.screenshot(path)) << path;
        // Taken off again so that the second popup is pictured alone.
        tall.stage().removeChild(clip.get());
    }
}

TEST_F(StoryShots, IdlePopupOpen) {
    auto pop = makeHouchiPop();
    pop->openOnScreen();
    shot("houchi_open");
    pop->waku6.visible = true;
    shot("houchi_with_frame");
}

}  // namespace
