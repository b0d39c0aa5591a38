/*
 * Plays the opening story by taps and frame updates and checks where it stops, which buttons it
 * offers and what it asks of its host. The story is one clip timeline: it waits at frame 1 and at
 * the end of each of the first three parts, and a tap on STORY_SPOT starts the next part. The
 * fourth part ends on END_FRAME with a jingle and the replay button. MODE_FIRST_RUN can be closed
 * at the end through close_btn, while MODE_RECORDS offers close_btn2 throughout. opHost.calls
 * records the host calls in order.
 */
#include <gtest/gtest.h>

#include "StoryFixture.hpp"
#include "runtime/ImageLibrary.hpp"
#include "runtime/Log.hpp"

namespace {

class OpPopStory : public StoryFixture {
protected:
    // Plays until the story stops (or gives up), returning the frames it played.
    int playUntilStopped(OpPop& pop, int limit = 200) {
        // The limit keeps a story that never stops from hanging the test; the longest part needs
        // 80 updates, well below the default 200.
        int frames = 0;
        while (pop.mc.isPlaying() && frames < limit) {
            rt.runFrames(1);
            ++frames;
        }
        return frames;
    }
    // Taps through every wait to the end.
    void playToEnd(OpPop& pop) {
        // Call this with the story waiting, since a tap during a playing part is ignored.
        for (int part = 0; part < 4; ++part) {
            tapAt(STORY_SPOT);
            playUntilStopped(pop);
        }
    }
};

TEST_F(OpPopStory, NewPopupIsHiddenClosedAndStill) {
    auto pop = makeOpPop(OpPop::MODE_FIRST_RUN);
    EXPECT_EQ(pop->stat, 0);
    EXPECT_FALSE(pop->mc.visible);
    EXPECT_EQ(pop->tsubuCnt, 0);
    // An unopened popup must not run its timeline, however many updates pass.
    rt.runFrames(30);
    EXPECT_EQ(pop->mc.currentFrame(), 1);
    EXPECT_TRUE(opHost.calls.empty());
}

TEST_F(OpPopStory, ScreenOpensItOverTheScreenWithItsMusicAndClosesItAway) {
    auto pop = makeOpPop(OpPop::MODE_RECORDS);
    pop->openOnScreen();
    EXPECT_EQ(opHost.calls, (std::vector<std::string>{"music3"}));
    EXPECT_DOUBLE_EQ(pop->mc.x, 0);
    EXPECT_DOUBLE_EQ(pop->mc.y, 0);
    EXPECT_TRUE(pop->mc.visible);
    pop->closeOnScreen();
    EXPECT_EQ(opHost.calls, (std::vector<std::string>{"music3", "music1"}));
    EXPECT_DOUBLE_EQ(pop->mc.x, OpPop::CLOSED_X);
    EXPECT_FALSE(pop->mc.visible);
    EXPECT_EQ(pop->stat, 0);
}

TEST_F(OpPopStory, FourTapsPlayTheFourPartsAndEachStopsOnItsWait) {
    auto pop = makeOpPop(OpPop::MODE_FIRST_RUN);
    openOpPop(*pop);
    EXPECT_EQ(pop->stat, 1);
    EXPECT_TRUE(pop->mc.visible);
    rt.runFrames(10);
    EXPECT_TRUE(pop->isWaiting());
    EXPECT_EQ(pop->mc.currentFrame(), 1);

    struct Part {
        int32_t endFrame;
        int frames;
    };
    // Each tap shows the next frame at once; the rest of the part plays one frame per update.
    const Part parts[] = {{25, 23}, {40, 14}, {57, 16}, {138, 80}};
    for (const Part& part : parts) {
        SCOPED_TRACE(part.endFrame);
        EXPECT_FALSE(pop->replay_btn.visible);
        EXPECT_FALSE(pop->close_btn.visible);
        EXPECT_FALSE(pop->close_btn2.visible);
        tapAt(STORY_SPOT);
        EXPECT_TRUE(pop->mc.isPlaying());
        EXPECT_EQ(playUntilStopped(*pop), part.frames);
        EXPECT_EQ(pop->mc.currentFrame(), part.endFrame);
        // Further updates must not move the clip, which shows that it has stopped and is not just
        // passing through the frame.
        rt.runFrames(24);
        EXPECT_EQ(pop->mc.currentFrame(), part.endFrame);
    }
    EXPECT_FALSE(pop->isWaiting());
    EXPECT_EQ(opHost.count("jajan"), 1);
    EXPECT_TRUE(pop->replay_btn.visible);
    EXPECT_TRUE(pop->close_btn.visible);
    EXPECT_FALSE(pop->close_btn2.visible);
    EXPECT_EQ(opHost.count("closeOpPop"), 0);
}

TEST_F(OpPopStory, TapsWhileAPartPlaysAndAfterTheEndChangeNothing) {
    auto pop = makeOpPop(OpPop::MODE_FIRST_RUN);
    openOpPop(*pop);
    tapAt(STORY_SPOT);
    rt.runFrames(5);
    // The tap shows frame 2 and five updates lead to 7, so 25 - 7 = 18 updates remain. The tap in
    // between must neither skip nor restart anything.
    const int32_t frame = pop->mc.currentFrame();
    tapAt(STORY_SPOT);
    EXPECT_EQ(pop->mc.currentFrame(), frame);
    EXPECT_EQ(playUntilStopped(*pop), 25 - frame);

    // Part one is already over, so three of the four taps finish the story and the fourth falls on
    // the end frame, where it must do nothing.
    playToEnd(*pop);
    ASSERT_EQ(pop->mc.currentFrame(), OpPop::END_FRAME);
    tapAt(STORY_SPOT);
    rt.runFrames(30);
    EXPECT_EQ(pop->mc.currentFrame(), OpPop::END_FRAME);
    EXPECT_EQ(opHost.count("jajan"), 1);
}

TEST_F(OpPopStory, FirstRunCloseButtonAppearsOnlyAtTheEndAndCloses) {
    auto pop = makeOpPop(OpPop::MODE_FIRST_RUN);
    openOpPop(*pop);
    const rt::Point closeSpot = centre(pop->close_btn);
    // Hidden, the button takes no touch: a tap on its place is a tap on the story.
    tapAt(closeSpot);
    EXPECT_TRUE(pop->mc.isPlaying());
    EXPECT_EQ(opHost.count("closeOpPop"), 0);
    playUntilStopped(*pop);
    // Starts at 1 because the tap above has already played the first part.
    for (int part = 1; part < 4; ++part) {
        tapAt(closeSpot);
        playUntilStopped(*pop);
    }
    ASSERT_EQ(pop->mc.currentFrame(), OpPop::END_FRAME);
    EXPECT_EQ(opHost.count("closeOpPop"), 0);

    tap(pop->close_btn);
    EXPECT_EQ(opHost.calls, (std::vector<std::string>{"jajan", "click", "closeOpPop", "music1"}));
    EXPECT_EQ(pop->stat, 0);
    EXPECT_FALSE(pop->mc.visible);
}

TEST_F(OpPopStory, EachReplayShowsOneMoreGrainInOrderUpToAll) {
    auto pop = makeOpPop(OpPop::MODE_FIRST_RUN);
    openOpPop(*pop);
    // Two rounds more than there are grains show that the count stays at TSUBU_MAX and does not
    // run past the array.
    for (int replay = 1; replay <= OpPop::TSUBU_MAX + 2; ++replay) {
        SCOPED_TRACE(replay);
        playToEnd(*pop);
        ASSERT_TRUE(pop->replay_btn.visible);
        tap(pop->replay_btn);
        // The replay waits at the start: the tap on its button is no tap on the story.
        EXPECT_TRUE(pop->isWaiting());
        EXPECT_EQ(pop->mc.currentFrame(), 1);
        EXPECT_FALSE(pop->replay_btn.visible);
        EXPECT_FALSE(pop->close_btn.visible);
        const int shown = std::min(replay, OpPop::TSUBU_MAX);
        EXPECT_EQ(pop->tsubuCnt, shown);
        for (int i = 0; i < OpPop::TSUBU_MAX; ++i) {
            EXPECT_EQ(pop->tsubuArray[static_cast<size_t>(i)]->visible, i < shown) << i;
        }
    }
    // Each round ends in one jingle and one click on replay, so both counts equal the number of
    // rounds.
    EXPECT_EQ(opHost.count("click"), OpPop::TSUBU_MAX + 2);
    EXPECT_EQ(opHost.count("jajan"), OpPop::TSUBU_MAX + 2);
}

TEST_F(OpPopStory, RecordsModeClosesDuringAWaitAndNothingPlaysOn) {
    auto pop = makeOpPop(OpPop::MODE_RECORDS);
    openOpPop(*pop);
    EXPECT_TRUE(pop->close_btn2.visible);
    tapAt(STORY_SPOT);
    playUntilStopped(*pop);
    ASSERT_EQ(pop->mc.currentFrame(), 25);
    tap(pop->close_btn2);
    EXPECT_EQ(opHost.calls, (std::vector<std::string>{"click", "closeOpPop", "music1"}));
    EXPECT_EQ(pop->stat, 0);
    rt.runFrames(200);
    EXPECT_EQ(pop->mc.currentFrame(), 25);
    EXPECT_EQ(opHost.count("jajan"), 0);
}

TEST_F(OpPopStory, RecordsModeCloseWhilePlayingStopsTheStoryBeforeItsJingle) {
    auto pop = makeOpPop(OpPop::MODE_RECORDS);
    openOpPop(*pop);
    for (int part = 0; part < 3; ++part) {
        tapAt(STORY_SPOT);
        playUntilStopped(*pop);
    }
    tapAt(STORY_SPOT);
    // The tap shows frame 58 and 40 updates lead to 98, about halfway through the last part. The
    // 100 updates after closing would carry a clip that still ran past 138 and sound the jingle.
    rt.runFrames(40);
    tap(pop->close_btn2);
    rt.runFrames(100);
    EXPECT_LT(pop->mc.currentFrame(), OpPop::END_FRAME);
    EXPECT_EQ(opHost.count("jajan"), 0);
    // Touches on a closed popup do nothing.
    tapAt(STORY_SPOT);
    EXPECT_EQ(opHost.count("closeOpPop"), 1);
}

TEST_F(OpPopStory, RecordsModeEndsWithTheReplayButtonInTheMiddle) {
    auto pop = makeOpPop(OpPop::MODE_RECORDS);
    openOpPop(*pop);
    playToEnd(*pop);
    EXPECT_EQ(pop->mc.currentFrame(), OpPop::END_FRAME);
    EXPECT_TRUE(pop->replay_btn.visible);
    // With close_btn hidden in this mode, the replay button stands alone and moves to the middle.
    EXPECT_DOUBLE_EQ(pop->replay_btn.x, OpPop::REPLAY_CENTER_X);
    EXPECT_NEAR(centre(pop->replay_btn).x, 320, 1);
    EXPECT_FALSE(pop->close_btn.visible);
    EXPECT_TRUE(pop->close_btn2.visible);
    // The close button of this mode stays through the replay.
    tap(pop->replay_btn);
    EXPECT_TRUE(pop->close_btn2.visible);
    EXPECT_EQ(pop->tsubuCnt, 1);
}

TEST_F(OpPopStory, ReopeningStartsAfreshWithNoGrainShown) {
    auto pop = makeOpPop(OpPop::MODE_RECORDS);
    openOpPop(*pop);
    for (int replay = 0; replay < 3; ++replay) {
        playToEnd(*pop);
        tap(pop->replay_btn);
    }
    // Closes in the middle of a replay, with grains showing, so that reopening has a frame, a wait
    // and a grain count to reset.
    tapAt(STORY_SPOT);
    playUntilStopped(*pop);
    tap(pop->close_btn2);

    openOpPop(*pop);
    EXPECT_EQ(pop->mc.currentFrame(), 1);
    EXPECT_TRUE(pop->isWaiting());
    EXPECT_EQ(pop->tsubuCnt, 0);
    for (const rt::DisplayObject* tsubu : pop->tsubuArray) {
        EXPECT_FALSE(tsubu->visible);
    }
    playToEnd(*pop);
    tap(pop->replay_btn);
    EXPECT_TRUE(pop->tsubuArray[0]->visible);
    EXPECT_FALSE(pop->tsubuArray[1]->visible);
}

TEST_F(OpPopStory, OpeningTwiceKeepsOneSetOfHandlers) {
    auto pop = makeOpPop(OpPop::MODE_RECORDS);
    openOpPop(*pop);
    // If the second opening added handlers beside the first ones, the close tap below would record
    // its calls twice.
    openOpPop(*pop);
    tapAt(STORY_SPOT);
    EXPECT_EQ(pop->mc.currentFrame(), 2);
    tap(pop->close_btn2);
    EXPECT_EQ(opHost.calls, (std::vector<std::string>{"click", "closeOpPop", "music1"}));
}

TEST_F(OpPopStory, RemovingClosesAndDestroyingLeavesAStillClip) {
    auto pop = makeOpPop(OpPop::MODE_FIRST_RUN);
    // The clip is kept by reference because it outlives the popup, and the test goes on using it
    // after pop.reset().
    rt::Clip& mc = pop->mc;
    openOpPop(*pop);
    tapAt(STORY_SPOT);
    pop->_remove();
    EXPECT_EQ(pop->stat, 0);
    EXPECT_FALSE(mc.visible);
    pop.reset();
    // No script or handler of the popup is left on its clip.
    mc.visible = true;
    // Runs the bare clip through all the old stops and the end frame; a script left behind would
    // call the host or reach into the destroyed popup.
    mc.gotoAndPlay(2);
    rt.runFrames(200);
    tapAt(STORY_SPOT);
    EXPECT_TRUE(opHost.calls.empty());
}

TEST(OpPopDesign, MissingChildOrShortTimelineIsNamed) {
    rt::Log log(rt::LogLevel::Off);
    rt::ImageLibrary images;
    rt::DesignLibrary design;
    // Two broken designs: Short has the three buttons but a timeline of 20 frames where the story
    // needs 138, and NoReplay has the full length but lacks replay_btn.
    std::string json = R"({"symbols": {"Short": {"frames": 20, "children": [)";
    for (const char* name : {"close_btn", "close_btn2", "replay_btn"})
        json += R"({"name": ")" + std::string(name) + R"(", "rect": [10, 10]},)";
    // The filler child closes the list, since each entry written by the loop ends in a comma.
    json += R"({"name": "x", "rect": [1, 1]}]},
        "NoReplay": {"frames": 138, "children": [{"name": "close_btn", "rect": [10, 10]},
                                                 {"name": "close_btn2", "rect": [10, 10]}]}}})";
    ASSERT_TRUE(design.loadText(json, images, log)) << testing::PrintToString(design.errors());
    auto noReplay = design.build("NoReplay");
    // The inner catch checks that the message names the missing child, then rethrows so that
    // EXPECT_THROW still sees the exception.
    EXPECT_THROW(
        {
            try {
                OpPop pop(*noReplay);
            } catch (const std::runtime_error& e) {
                EXPECT_NE(std::string(e.what()).find("replay_btn"), std::string::npos) << e.what();
                throw;
            }
        },
        std::runtime_error);
    auto shortClip = design.build("Short");
    EXPECT_THROW(OpPop pop(*shortClip), std::runtime_error);
}

}  // namespace

namespace {

// The shipped story's own look: the tap hint shows exactly while the story waits, and one
// line of text tells each moment.
TEST_F(OpPopStory, TapHintOnlyWhileWaitingAndOneLineAtEveryFrame) {
    auto pop = makeOpPop(OpPop::MODE_FIRST_RUN);
    openOpPop(*pop);
    const rt::DisplayObject& hint = rt::requireChildObject(pop->mc, "tap_hint");
    int32_t lastFrame = 0;
    // One update per step, with a tap at each wait. The bound of 400 ends the loop if the story
    // gets stuck, and the check after it then fails.
    for (int step = 0; step < 400 && lastFrame < OpPop::END_FRAME; ++step) {
        rt.runFrames(1);
        const int32_t frame = pop->mc.currentFrame();
        SCOPED_TRACE(frame);
        EXPECT_EQ(hint.visible, pop->isWaiting());
        int lines = 0;
        // Counts the visible children whose name begins with "line"; two would overlap and none
        // would leave the moment untold.
        for (const auto& child : pop->mc.children())
            if (child->name.rfind("line", 0) == 0 && child->visible) ++lines;
        EXPECT_EQ(lines, 1);
        if (pop->isWaiting()) tapAt(STORY_SPOT);
        // The story must never jump back, or the loop could go round without reaching the end.
        ASSERT_GE(frame, lastFrame);
        lastFrame = frame;
    }
    EXPECT_EQ(lastFrame, OpPop::END_FRAME);
}

}  // namespace
