/*
 * Checks how a Clip moves through its frames and runs their scripts, and how a Timeline places
 * children on a given frame. Most tests put clips on a Stage, advance it tick by tick and compare
 * the frames recorded in a shared vector with the expected sequence. A script is free to stop,
 * move, remove or start clips while the stage is still walking its tree, so several cases fix what
 * the rest of that tick may still do. The two Timeline tests need no stage: they go straight to a
 * frame and read the interpolated values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Bitmap.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Stage.hpp"

using namespace rt;

namespace {

class ClipOnStage : public ::testing::Test {
protected:
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    std::vector<int32_t> entered;

    // Gives each frame a script that logs its number, then returns a raw pointer while the stage
    // owns the clip. The log doesn't say which clip wrote an entry. A later addFrameScript on the
    // same frame replaces the logging script, so a test that still wants the entry must push it
    // itself.
    Clip* addClip(int32_t frames) {
        auto* clip = stage->addChild(std::make_shared<Clip>(frames));
        for (int32_t f = 1; f <= frames; ++f)
            clip->addFrameScript(f, [this, f] { entered.push_back(f); });
        return clip;
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) stage->advanceTimelines();
    }
};

}  // namespace

TEST_F(ClipOnStage, PlaysFromOneWrapsAndRunsEachEnteredFrameScript) {
    Clip* clip = addClip(3);
    EXPECT_EQ(clip->currentFrame(), 1);
    ticks(1);  // the first tick shows frame 1 and runs its script without moving
    EXPECT_EQ(clip->currentFrame(), 1);
    // Four more ticks enter 2 and 3, wrap to 1 and end on 2, which makes five entries for five
    // ticks.
    ticks(4);
    EXPECT_EQ(entered, (std::vector<int32_t>{1, 2, 3, 1, 2}));
    EXPECT_EQ(clip->currentFrame(), 2);
}

TEST_F(ClipOnStage, ScriptThatStopsRestsOnItsFrame) {
    Clip* clip = addClip(20);
    clip->addFrameScript(12, [&] { clip->stop(); });
    // The twelfth tick reaches frame 12 and stops there; the other 18 must leave the clip alone.
    ticks(30);
    EXPECT_EQ(clip->currentFrame(), 12);
    EXPECT_FALSE(clip->isPlaying());
}

TEST_F(ClipOnStage, ScriptThatJumpsEndsTheStepOnTheNewFrame) {
    Clip* clip = addClip(10);
    clip->addFrameScript(4, [&] {
        entered.push_back(4);
        clip->gotoAndPlay(8);
    });
    // Five ticks give six entries, because the jump runs the script of frame 8 inside the fourth
    // tick. The fifth tick then goes on from 8, not from 4.
    ticks(5);  // 1, 2, 3, 4 -> 8, 9
    EXPECT_EQ(entered, (std::vector<int32_t>{1, 2, 3, 4, 8, 9}));
    EXPECT_EQ(clip->currentFrame(), 9);
}

TEST_F(ClipOnStage, GotoRunsTheTargetScriptOnceAndClamps) {
    Clip* clip = addClip(5);
    // A goto runs the target's script at once, without waiting for a tick. Out of range targets
    // are clamped: 99 becomes 5 and -4 becomes 1.
    clip->gotoAndStop(3);
    clip->gotoAndStop(3);  // the current frame: no second run
    clip->gotoAndStop(99);
    clip->gotoAndStop(-4);
    EXPECT_EQ(entered, (std::vector<int32_t>{3, 5, 1}));
    ticks(3);  // stopped: no frame moves, and frame 1 is not entered again
    EXPECT_EQ(clip->currentFrame(), 1);
    EXPECT_EQ(entered.size(), 3u);
}

TEST_F(ClipOnStage, NextAndPrevFrameStopAndStayInRange) {
    Clip* clip = addClip(2);
    // The second call stays on the last frame, whereas a playing clip would wrap to 1.
    clip->nextFrame();
    clip->nextFrame();
    EXPECT_EQ(clip->currentFrame(), 2);
    EXPECT_FALSE(clip->isPlaying());
    clip->prevFrame();
    clip->prevFrame();
    EXPECT_EQ(clip->currentFrame(), 1);
}

TEST_F(ClipOnStage, SelfJumpingScriptsDoNotRecurseForever) {
    Clip* clip = addClip(2);
    clip->addFrameScript(1, [&] { clip->gotoAndPlay(2); });
    clip->addFrameScript(2, [&] { clip->gotoAndPlay(1); });
    // Each goto runs the other frame's script before it returns, so the calls nest. Which frame
    // the clip ends on is left unchecked.
    clip->gotoAndPlay(2);
    SUCCEED();  // reaching here is the point: the depth limit ended the ping-pong
}

TEST_F(ClipOnStage, DetachedClipsDoNotAdvance) {
    Clip* clip = addClip(4);
    ticks(2);
    // Holding the removed clip keeps the raw pointer valid for the check below.
    auto keep = stage->removeChild(clip);
    ticks(3);
    EXPECT_EQ(clip->currentFrame(), 2);
}

TEST_F(ClipOnStage, ScriptRemovingAnotherClipStopsItThisTick) {
    Clip* first = addClip(3);
    auto secondOwner = std::make_shared<Clip>(3);
    auto* second = stage->addChild(secondOwner);
    // The first clip has the earlier turn, so on tick 2 it removes the second before that one can
    // move from 1 to 2. secondOwner keeps the removed clip alive to be read.
    first->addFrameScript(2, [&] { stage->removeChild(second); });
    ticks(2);
    EXPECT_EQ(second->currentFrame(), 1);
}

// A stopped clip started by a script of a tick steps on that tick when its turn in the tree
// order is still to come, and from the next tick otherwise; started between ticks, it steps on
// the next one.
TEST_F(ClipOnStage, AStartedClipStepsOnTheTickItsTurnIsStillToCome) {
    enum class Starter { EarlierScript, LaterScript, BetweenTicks };
    struct Case {
        Starter starter;
        int32_t frameAfterStart;
    };
    for (Case c : {Case{Starter::EarlierScript, 2}, Case{Starter::LaterScript, 1},
                   Case{Starter::BetweenTicks, 2}}) {
        // A new stage for each case drops the clips of the previous one, so that they take no
        // turns here.
        stage = std::make_shared<Stage>();
        Clip* first = addClip(5);
        Clip* second = addClip(5);
        // The first clip added steps first. For an earlier script the started clip must therefore
        // be the second one, and for a later script the first.
        Clip* started = c.starter == Starter::EarlierScript ? second : first;
        Clip* starter = started == first ? second : first;
        started->stop();
        ticks(2);  // both show frame 1; the starter moves to 2, the stopped one rests
        ASSERT_EQ(started->currentFrame(), 1);
        if (c.starter == Starter::BetweenTicks)
            started->play();
        else
            starter->addFrameScript(3, [started] { started->play(); });
        // The starter enters frame 3 here. Started by an earlier script, the other clip moves to 2
        // in this same tick; started by a later one, its turn has passed and it still shows 1.
        ticks(1);
        EXPECT_EQ(started->currentFrame(), c.frameAfterStart) << static_cast<int>(c.starter);
        ticks(1);
        EXPECT_EQ(started->currentFrame(), c.frameAfterStart + 1) << static_cast<int>(c.starter);
    }
}

TEST_F(ClipOnStage, ClipsAddedOrMovedBetweenTicksStepInTheNewTreeOrder) {
    std::vector<std::string> order;
    auto logged = [&](const char* name) {
        auto clip = std::make_shared<Clip>(3);
        for (int32_t f = 1; f <= 3; ++f)
            clip->addFrameScript(f,
                                 [&order, name, f] { order.push_back(name + std::to_string(f)); });
        return clip;
    };
    Clip* a = stage->addChild(logged("a"));
    stage->addChild(logged("b"));
    auto* holder = stage->addChild(std::make_shared<Clip>(1));
    ticks(1);
    stage->setChildIndex(a, 2);  // now b, holder, a
    // The new clip sits inside holder, so its turn comes after b and before a. This is its first
    // tick, hence c1 while the others log frame 2.
    holder->addChild(logged("c"));
    ticks(1);
    EXPECT_EQ(order, (std::vector<std::string>{"a1", "b1", "b2", "c1", "a2"}));
}

TEST_F(ClipOnStage, AClipDroppedByAnEarlierScriptDiesWithoutStepping) {
    Clip* first = addClip(3);
    auto* box = stage->addChild(std::make_shared<Container>());
    // A weak pointer lets the test see the clip die without keeping it alive.
    std::weak_ptr<DisplayObject> dropped =
        box->addChild(std::make_shared<Clip>(3))->weak_from_this();
    first->addFrameScript(2, [&] {
        stage->removeChild(box);
        box->removeChild(dropped.lock().get());  // its last owner: gone at once
    });
    ticks(1);
    ASSERT_FALSE(dropped.expired());
    ticks(1);  // the script drops it before its turn
    EXPECT_TRUE(dropped.expired());
    // One more tick must get through the tree with the dead clip gone.
    ticks(1);
}

TEST(Timeline, KeyframesTweenHoldAndHideBeforeTheirFirstKey) {
    auto timeline = std::make_shared<Timeline>();
    timeline->totalFrames = 12;
    Keyframe a;
    a.frame = 1;
    a.x = 0;
    a.alpha = 0;
    a.tween = true;
    Keyframe b = a;
    b.frame = 11;
    b.x = 100;
    b.alpha = 1;
    b.tween = false;
    Keyframe late;
    late.frame = 5;
    late.y = 7;
    // The number that opens a track is the index of its target in the list given to the Clip: 0
    // drives arrow, 1 drives badge.
    timeline->tracks = {{0, {a, b}}, {1, {late}}};

    auto arrow = std::make_shared<RectShape>(10, 10, Color{});
    auto badge = std::make_shared<RectShape>(10, 10, Color{});
    Clip clip(timeline, {arrow, badge});
    clip.addChild(arrow);
    clip.addChild(badge);
    // Applies frame 1 without a tick or a goto.
    clip.refreshLook();
    EXPECT_FALSE(badge->visible);  // not yet on the timeline

    struct Case {
        int32_t frame;
        double x, alpha;
        bool badgeVisible;
    };
    // Frame 6 is 5 of the 10 steps from key 1 to key 11, hence x 50 and alpha 0.5. Frame 12 lies
    // past the last key and holds its values. The badge's only key is at 5, so it is hidden on 1
    // and shown from then on.
    for (Case c : {Case{1, 0, 0, false}, Case{6, 50, 0.5, true}, Case{11, 100, 1, true},
                   Case{12, 100, 1, true}}) {
        clip.gotoAndStop(c.frame);
        EXPECT_DOUBLE_EQ(arrow->x, c.x) << "frame " << c.frame;
        EXPECT_DOUBLE_EQ(arrow->alpha, c.alpha) << "frame " << c.frame;
        EXPECT_EQ(badge->visible, c.badgeVisible) << "frame " << c.frame;
        // While the badge is hidden its y is compared with itself, so nothing is required of it.
        EXPECT_DOUBLE_EQ(badge->y, c.badgeVisible ? 7 : badge->y);
    }
}

TEST(Timeline, EaseBendsTheTweenWithoutMovingItsEnds) {
    Track t{0, {}};
    Keyframe a;
    a.frame = 1;
    a.tween = true;
    a.ease = 1;  // ease out: fast start
    Keyframe b;
    b.frame = 3;
    b.x = 100;
    t.keys = {a, b};
    EXPECT_DOUBLE_EQ(sampleTrack(t, 1).x, 0);
    // Frame 2 is halfway, where a straight tween would give 50. The ease is read from the key that
    // starts the tween; 1 gives 75 and -1 mirrors it to 25.
    EXPECT_DOUBLE_EQ(sampleTrack(t, 2).x, 75);
    EXPECT_DOUBLE_EQ(sampleTrack(t, 3).x, 100);
    t.keys[0].ease = -1;
    EXPECT_DOUBLE_EQ(sampleTrack(t, 2).x, 25);
}
