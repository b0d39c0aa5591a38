#include "AllocCounter.hpp"
#include "FactoryFixture.hpp"
#include "runtime/offscreen/ScriptedWebViews.hpp"

// The factory's own work, left alone with every floor open, from ten seconds in until just
// before the idle popup opens: grains growing, device pictures stepping, a new headline every
// ten seconds, the banner and icon ads reloading after forty. No frame's logic allocates on
// the game thread (the scripted views and the sound recorder keep no log here: those are the
// tests' instruments, not the game's work).
TEST_F(FactoryTest, TheLogicOfAFrameLeftAloneAllocatesNothing) {
    startFactory();
    runtime->scriptedWeb()->keepLoads(false);
    Economy& e = main->economy;
    for (int32_t i = 0; i < GamePro::FLOOR_NUM_MAX; ++i) {
        SaveArray::set(e.floorOpenFlgArray, i, 1);
        SaveArray::set(e.souchiNumArray, i, 40);
    }
    e.culcAllMps();
    main->toGame();
    passGate();
    runtime->runFrames(240);
    ASSERT_EQ(scene().news.newsStartFlg, 1);
    ASSERT_EQ(scene().news.newsOpenFlg, 1);
    // Nor of the sounds played: dropped each frame, their buffer kept.
    runtime->ticker().addEnterFrame([this] { runtime->audio().clearEvents(); });
    uint64_t before = testsupport::threadAllocationCount();
    runtime->runFrames(1100);
    EXPECT_EQ(testsupport::threadAllocationCount() - before, 0u);
    EXPECT_NE(screenChild<rt::DisplayObject>("houchi_pop").x, 0);  // not open yet
}
