/*
 * Drives the whole app on an offscreen runtime, frame by frame, and checks start-up, screen
 * changes, idling, absences and exit. A new screen stays behind its loading cover until the frame
 * gate passes; the music, the offline calculation and the idle counter wait for that, hence the
 * pairing of start() and passGate(). Reading the audio events empties their list, while log lines
 * pile up over a run, so log counts below are totals since start() and audio checks cover the time
 * since the last read.
 */
#include <unistd.h>

#include "ShellFixture.hpp"
#include "runtime/TextField.hpp"

using Kind = rt::Lifecycle::Kind;

TEST_F(ShellTest, StartUpRunsItsStepsInOrderAndOpensTheFactoryBehindItsCover) {
    start();
    // The trace is compared as a whole, so a step that is added, dropped or moved in the start-up
    // has to be changed here too.
    const std::vector<std::string_view> expected = {
        "firstFrame",  "frameRate",  "quality",      "keepAwake",  "inputMode", "lifecycle",
        "screenShape", "urlSchemes", "fullScreenAd", "adSlots",    "sound",     "push",
        "ownApps",     "load",       "stageMouse",   "production", "playLoop",  "toGame"};
    EXPECT_EQ(main->startUpTrace(), expected);
    EXPECT_TRUE(runtime->lifecycle().keptAwake());
    EXPECT_EQ(runtime->ticker().frameRate(), 24);
    EXPECT_EQ(main->currentScreenName(), "GameScene");
    EXPECT_TRUE(screenChild<rt::Clip>("loading").visible);
    // First run: the defaults are on disk, the mute setting stored as off.
    ASSERT_NE(main->so.get("soundNg"), nullptr);
    EXPECT_EQ(main->so.get("soundNg")->number(), 0);
    EXPECT_TRUE(main->so.has("souchiNumArray"));

    ASSERT_EQ(main->adSlotPlans().size(), 5u);
    EXPECT_EQ(main->adSlotPlans()[0].url,
              "http://portal.test/ad/morunda/morunda_600_500.php?app_id=60&v_no=1.1.0");
    EXPECT_EQ(main->adSlotPlans()[4].url,
              "http://portal.test/ad/morunda/morunda_icon.php?app_id=60&icon_no=2&v_no=1.1.0"
              "&width=80");
    // A plan's position is not its slot number: index 2 carries slot 4.
    EXPECT_EQ(main->adSlotPlans()[2].slotNo, 4);

    // The debug text of the root hides on the first frame.
    runtime->runFrames(1);
    EXPECT_FALSE(rt::requireChild<rt::TextField>(*main, "text_mc").visible);
}

TEST_F(ShellTest, GatePassesOnTenFramesWithinHalfASecond) {
    start();
    // At 24 frames a second, ten frames take about 417 ms and fit the half second. Nine are quick
    // enough but too few, so the cover must still be up.
    runtime->runFrames(9);
    EXPECT_EQ(main->fpsOkFlg, 0);
    EXPECT_TRUE(screenChild<rt::Clip>("loading").visible);
    // Drops the start-up events, so the music line expected below can come from the tenth frame
    // alone.
    runtime->audio().takeEvents();
    runtime->runFrames(1);
    EXPECT_EQ(main->fpsOkFlg, 1);
    EXPECT_FALSE(screenChild<rt::Clip>("loading").visible);
    EXPECT_EQ(audioLines(), std::vector<std::string>{"music Main1Sound from 0 ms x30000 at 0.7"});
    // First factory start of a run: pushFirst is written and counted.
    EXPECT_EQ(main->infoDialogFlg, 1);
    EXPECT_EQ(main->so.get("pushFirst")->number(), 1);
}

TEST_F(ShellTest, SlowFramesRestartTheGateWindow) {
    start();
    // Ten frames that take too long throw the whole count away: it returns to 0 and the next
    // window starts at the current time, 600.
    runtime->runFrames(10, 60);  // 600 ms for ten frames
    EXPECT_EQ(main->fpsOkFlg, 0);
    EXPECT_EQ(main->fpsCnt, 0);
    EXPECT_EQ(main->fpsCheckTime, 600);
    // Nine frames of 50 ms make 450 ms and leave the count one short; the tenth lands on 500 ms,
    // showing that the limit itself still passes.
    runtime->runFrames(9, 50);
    EXPECT_EQ(main->fpsOkFlg, 0);
    runtime->runFrames(1, 50);  // ten frames in exactly 500 ms
    EXPECT_EQ(main->fpsOkFlg, 1);
}

TEST_F(ShellTest, ArmingTheGateAgainKeepsOneRegistration) {
    start();
    runtime->runFrames(3);
    // Changing screens in mid-count arms the gate again. Had the first three frames been kept,
    // nine more would already pass; had a second registration been added, the count would rise by
    // two a frame. A count of exactly 9 rules out both.
    main->toShop();
    runtime->runFrames(9);
    EXPECT_EQ(main->fpsCnt, 9);
    EXPECT_EQ(main->fpsOkFlg, 0);
    runtime->runFrames(1);
    EXPECT_EQ(main->fpsOkFlg, 1);
    EXPECT_EQ(main->currentScreenName(), "ShopScene");
}

TEST_F(ShellTest, MenuButtonsSwitchScreensWithoutRestartingTheMusic) {
    start();
    // Past the tutorial, whose first page covers a new player's menu bar.
    main->economy.tutoFlg = 7;
    passGate();
    // A weak pointer, so that the test does not itself keep the old screen alive; its expiry shows
    // that nothing else holds the factory after the switch.
    std::weak_ptr<rt::DisplayObject> factory = main->currentScreen()->shared_from_this();
    runtime->audio().takeEvents();

    tap("menu_bar.shop_btn");
    EXPECT_EQ(main->currentScreenName(), "ShopScene");
    EXPECT_TRUE(factory.expired());
    // The debug text, the two full-screen panels and the one screen.
    EXPECT_EQ(main->numChildren(), 4u);
    EXPECT_TRUE(screenChild<rt::Clip>("loading").visible);
    EXPECT_EQ(logCount("sceneDel"), 2);
    passGate();
    EXPECT_FALSE(screenChild<rt::Clip>("loading").visible);
    // The click is the only event since the list was emptied: neither the switch nor the new
    // screen's gate touched the running music.
    EXPECT_EQ(audioLines(), std::vector<std::string>{"effect ClickSound at 1"});
    runtime->runFrames(2);  // the calculation overlay comes and goes

    tap("menu_bar.shop_btn");  // its own screen: the shop's button does nothing there
    EXPECT_EQ(main->currentScreenName(), "ShopScene");
    tap("menu_bar.data_btn");
    EXPECT_EQ(main->currentScreenName(), "DataScene");
    passGate();
    runtime->runFrames(2);
    tap("menu_bar.game_btn");
    EXPECT_EQ(main->currentScreenName(), "GameScene");
    passGate();
    // Three taps but two clicks: the press on the shop's own button made no sound either.
    EXPECT_EQ(audioLines(), std::vector<std::string>(2, "effect ClickSound at 1"));
}

TEST_F(ShellTest, InfoBarShowsGrainsAndProductionEveryFrame) {
    start();
    main->economy.gameStartFlg = 1;
    passGate();
    runtime->runFrames(2);  // the offline calculation: overlay, then earnings
    EXPECT_EQ(main->economy.culcFlg, 3);
    main->economy.money = 1234567.4;
    main->economy.mps = 1234.56;
    // The frame adds 1234.56 / 24 = 51.44 to 1,234,567.4, giving 1,234,618.84, which is displayed
    // as a whole number.
    runtime->runFrames(1);  // one frame's production first: 51.44
    EXPECT_EQ(screenChild<rt::TextField>("info_bar._in.money_text").text(), "1,234,619粒");
    // The factory screen writes its production line when built and after each purchase only.
    EXPECT_EQ(screenChild<rt::TextField>("info_bar._in.mps_text").text(), "0.6粒/秒");
    // Going to the factory from the factory still builds a new screen, and that writes the current
    // rate with one decimal.
    main->toGame();
    EXPECT_EQ(screenChild<rt::TextField>("info_bar._in.mps_text").text(), "1,234.6粒/秒");
}

TEST_F(ShellTest, IdlePopupOpensOnceAfter1440QuietFrames) {
    start();
    main->economy.gameStartFlg = 1;
    passGate();
    // 1440 frames are one minute at 24 a second. The counter reads exactly 1440, so the ten gate
    // frames before it were not counted, and the popup waits for the frame after the limit is
    // reached.
    runtime->runFrames(1440);
    EXPECT_EQ(main->houchiFrame, 1440);
    EXPECT_EQ(main->houchiPopFlg, 0);
    runtime->runFrames(1);
    EXPECT_EQ(main->houchiPopFlg, 1);
    auto& pop = screenChild<rt::Clip>("houchi_pop");
    EXPECT_TRUE(pop.visible);
    EXPECT_EQ(pop.x, 0);
    runtime->runFrames(100);
    EXPECT_EQ(logCount("openHouchiPop"), 1);

    // Pointer movement alone counts as activity: it clears the counter and the popup flag, so a
    // full 1441 quiet frames are needed before the popup opens again.
    runtime->pointerMove({320, 400});
    EXPECT_EQ(main->houchiFrame, 0);
    EXPECT_EQ(main->houchiPopFlg, 0);
    runtime->runFrames(1441);
    EXPECT_EQ(logCount("openHouchiPop"), 2);
}

TEST_F(ShellTest, IdleCounterWaitsForTheGameToStart) {
    start();
    passGate();
    // Longer than the 1441 frames that would open the popup, with gameStartFlg left unset.
    runtime->runFrames(1500);
    EXPECT_EQ(main->houchiFrame, 0);
    EXPECT_EQ(logCount("openHouchiPop"), 0);
}

TEST_F(ShellTest, ShortAndLongAbsences) {
    struct Case {
        double awaySec;
        std::string_view screenAfter;
        bool sameScreen;
    };
    // The border is 15 minutes: 899 seconds away keeps the shop as it was, 900 seconds leads to a
    // new factory screen.
    const Case cases[] = {{899, "ShopScene", true}, {900, "GameScene", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.awaySec);
        start();
        main->economy.gameStartFlg = 1;
        passGate();
        main->toShop();
        passGate();
        rt::Container* before = main->currentScreen();
        runtime->audio().takeEvents();

        runtime->lifecycle().emit(Kind::Deactivate);
        EXPECT_EQ(main->chudanFlg, 1);
        EXPECT_EQ(runtime->ticker().frameRate(), 0);
        EXPECT_EQ(main->sound.mainTransform->volume, 0);
        // The time of leaving is stored in whole wall-clock seconds.
        EXPECT_EQ(main->so.get("lastAppData")->number(),
                  std::floor(runtime->clock().wallMs() / 1000));
        EXPECT_EQ(audioLines().front(), "music stop");
        // A second away: no frame, no update, no touch handling.
        int32_t idle = main->houchiFrame;
        uint64_t frames = runtime->framesRun();
        runtime->runFrames(24);
        runtime->pointerDown({5, 5});
        EXPECT_EQ(runtime->framesRun(), frames);
        EXPECT_EQ(main->houchiFrame, idle);

        // The 24 requested frames above already used up one second of the absence, hence the
        // subtraction; the total is then exactly 899 or 900 seconds.
        runtime->clock().addWall((c.awaySec - 1) * 1000);
        runtime->lifecycle().emit(Kind::Activate);
        EXPECT_EQ(main->chudanFlg, 0);
        EXPECT_EQ(runtime->ticker().frameRate(), 24);
        // Coming back requests the offline calculation with 1; the next frames take it to 2 while
        // the overlay shows and to 3 once it is gone.
        EXPECT_EQ(main->economy.culcFlg, 1);
        EXPECT_EQ(main->currentScreenName(), c.screenAfter);
        EXPECT_EQ(main->currentScreen() == before, c.sameScreen);
        EXPECT_EQ(main->infoDialogFlg, c.sameScreen ? 1 : 0);
        EXPECT_EQ(audioLines().back(), "music Main1Sound from 0 ms x30000 at 0.7");

        // A replaced screen has its own gate to pass before the overlay can appear, whereas the
        // kept shop passed its gate before the absence.
        if (!c.sameScreen) passGate();
        auto& culc = screenChild<rt::Clip>("culc_mc");
        runtime->runFrames(1);
        EXPECT_TRUE(culc.visible);
        EXPECT_EQ(main->economy.culcFlg, 2);
        runtime->runFrames(1);
        EXPECT_FALSE(culc.visible);
        EXPECT_EQ(main->economy.culcFlg, 3);
        // Frames and touches count again.
        runtime->runFrames(5);
        EXPECT_GT(main->houchiFrame, 0);
        runtime->pointerDown({5, 5});
        EXPECT_EQ(main->houchiFrame, 0);
    }
}

// Returning is acted on only after a departure, so a stray activation must not request another
// calculation, restart the music or change the screen.
TEST_F(ShellTest, ActivateWithoutDeactivateChangesNothing) {
    start();
    passGate();
    runtime->audio().takeEvents();
    int32_t culcFlg = main->economy.culcFlg;
    runtime->lifecycle().emit(Kind::Activate);
    EXPECT_EQ(main->economy.culcFlg, culcFlg);
    EXPECT_EQ(runtime->ticker().frameRate(), 24);
    EXPECT_TRUE(audioLines().empty());
    EXPECT_EQ(main->currentScreenName(), "GameScene");
}

TEST_F(ShellTest, ExitFlushesAndAsksToEnd) {
    start();
    passGate();
    // Set without a flush, so the value can reach the disk only through the exit handling.
    main->so.set("probe", rt::Value(int32_t{5}));
    runtime->lifecycle().emit(Kind::Exiting);
    EXPECT_TRUE(runtime->lifecycle().exitRequested());

    // What was flushed is there for the next run.
    runtime->stage().removeChild(main.get());
    main.reset();
    // The runtime is built by hand on the same folder, because start() would begin with an empty
    // one.
    rt::RuntimeOptions options;
    options.saveDir = saveDir.string();
    options.logLevel = rt::LogLevel::Off;
    runtime = std::make_unique<rt::OffscreenRuntime>(options);
    const rt::Value* probe = runtime->store().open("morunda").get("probe");
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->number(), 5);
}
