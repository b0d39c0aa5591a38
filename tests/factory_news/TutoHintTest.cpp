/*
 * Runs the same four tests on both tutorial hints: at rest, pointing, stopped again, and letting
 * touches through. Each test starts with the hint set to rest above a shape that fills the stage
 * and counts the touches reaching it. Time moves only when a test advances the timelines, so frame
 * numbers can be checked exactly.
 */
#include <vector>

#include "TutoFixture.hpp"
#include "runtime/Bitmap.hpp"

namespace {

class TutoHintTest : public TutoFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        // The base loads the images and the design that place needs, so it has to run first.
        TutoFixture::SetUp();
        // Something to tap under the hint, as the bar and the floor buttons lie under theirs.
        under = std::make_shared<rt::RectShape>(640, 960, rt::Color::rgb(0x804020));
        stage->addChild(under);
        // Counts touch-downs only, so one tapOn, a down and an up, adds one.
        under->on(rt::TouchType::Down, [this](rt::TouchEvent&) { ++underTaps; });
        hint = place(GetParam());
        ASSERT_TRUE(hint);
        hint->x = 320;
        hint->y = 400;
        TutoPop::setHint(*hint);
    }

    bool anyChildShows() const {
        for (const auto& child : hint->children())
            if (child->visible) return true;
        return false;
    }

    std::shared_ptr<rt::RectShape> under;
    std::shared_ptr<rt::Clip> hint;
    int underTaps = 0;
};

}  // namespace

TEST_P(TutoHintTest, RestsHiddenOnTheFirstFrame) {
    // Had the 25-frame clip been left playing, 30 steps would bring it to frame 6, not back to 1.
    for (int i = 0; i < 30; ++i) stage->advanceTimelines();
    EXPECT_EQ(hint->currentFrame(), 1);
    EXPECT_FALSE(hint->visible);
    EXPECT_FALSE(anyChildShows());
    EXPECT_EQ(hint->totalFrames(), TutoPop::HINT_LOOP_LAST);
}

TEST_P(TutoHintTest, PointingLoopsFramesTwoToTwentyFiveWithoutTheRestFrame) {
    TutoPop::playHint(*hint);
    EXPECT_TRUE(hint->visible);
    EXPECT_TRUE(anyChildShows());
    // The starting frame is noted before any step, which gives 1 + 48 = 49 entries, as many as two
    // loops of 24 and the final 2.
    std::vector<int32_t> seen{hint->currentFrame()};
    for (int i = 0; i < 48; ++i) {
        stage->advanceTimelines();
        seen.push_back(hint->currentFrame());
    }
    std::vector<int32_t> expected;
    for (int loop = 0; loop < 2; ++loop)
        for (int32_t f = 2; f <= 25; ++f) expected.push_back(f);
    expected.push_back(2);
    EXPECT_EQ(seen, expected);
}

TEST_P(TutoHintTest, StoppingPutsItBackToRest) {
    TutoPop::playHint(*hint);
    // The loop is 24 frames long, so 30 steps from frame 2 end on frame 8, and the stop comes in
    // mid-loop.
    for (int i = 0; i < 30; ++i) stage->advanceTimelines();
    TutoPop::stopHint(*hint);
    for (int i = 0; i < 30; ++i) stage->advanceTimelines();
    EXPECT_EQ(hint->currentFrame(), 1);
    EXPECT_FALSE(hint->visible);
    TutoPop::playHint(*hint);
    EXPECT_EQ(hint->currentFrame(), 2);
}

TEST_P(TutoHintTest, TouchesPassThroughToWhatLiesBeneath) {
    TutoPop::playHint(*hint);
    // One step more than the loop has frames, so the hint is tapped on each of them.
    for (int f = 0; f < 25; ++f) {
        stage->advanceTimelines();
        for (const auto& child : hint->children()) tapOn(*child);
    }
    // An exact count: a tap that the hint swallows, or that misses the shape below, makes it fall
    // short.
    EXPECT_EQ(underTaps, 25 * static_cast<int>(hint->children().size()));
}

INSTANTIATE_TEST_SUITE_P(BothHints, TutoHintTest, ::testing::Values("TutoHint1", "TutoHint2"));
