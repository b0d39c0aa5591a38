#include "AllocCounter.hpp"
#include "RecordsFixture.hpp"
#include "runtime/offscreen/ScriptedWebViews.hpp"

// Left alone on the records screen, drawn every frame: the grains and totals rewritten each
// frame, the idle popup open with its large ad retrying its load every ten seconds. Once the
// popup has opened, no frame allocates on the game thread (the scripted views and the sound
// recorder keep no log here: those are the tests' instruments, not the game's work).
TEST_F(RecordsTest, AFrameLeftAloneAllocatesNothing) {
    renderEveryFrame = true;
    startGame();
    runtime->scriptedWeb()->keepLoads(false);
    Economy& e = main->economy;
    e.money = e.totalMakeMoney = 123456;
    e.mps = 1234.5;
    showRecords();
    runtime->runFrames(Main::HOUCHI_FRAME_MAX + 72);
    ASSERT_EQ(screenChild<rt::DisplayObject>("houchi_pop").x, 0);
    // Nor of the sounds played: dropped each frame, their buffer kept.
    runtime->ticker().addEnterFrame([this] { runtime->audio().clearEvents(); });
    uint64_t before = testsupport::threadAllocationCount();
    runtime->runFrames(24 * 12);
    EXPECT_EQ(testsupport::threadAllocationCount() - before, 0u);
}
