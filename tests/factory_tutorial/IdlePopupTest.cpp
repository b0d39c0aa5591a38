// The idle popup on each of the three screens: a minute without a touch opens it once, with
// the sound silenced until it is closed; nothing before the game has started.
#include <string>

#include "../factory_screen/FactoryFixture.hpp"

namespace {

// Checks the idle popup through whole screens: each case pairs the name a screen reports with the
// Main method that shows it, so one set of tests serves all three. Time passes only through
// runFrames, and the popup's state is read from the current screen's field listing rather than
// from its class. The last test takes no case and walks through the tutorial instead.
struct ScreenCase {
    const char* name;
    void (Main::*show)();
};

const ScreenCase SCREENS[] = {
    {"GameScene", &Main::toGame},
    {"ShopScene", &Main::toShop},
    {"DataScene", &Main::toData},
};

// Picks the popup's state out of the screen's fields.
struct StatSink : rt::FieldSink {
    // Stays -1 if the screen lists no integer houchiPopStat, which fails a check for 0 as well as
    // one for 1.
    int32_t stat = -1;
    void field(std::string_view, double) override {}
    void field(std::string_view name, int32_t value) override {
        if (name == "houchiPopStat") stat = value;
    }
    void field(std::string_view, std::string_view) override {}
    void field(std::string_view, const rt::ArrayRef&) override {}
};

class IdlePopupTest : public FactoryTest, public ::testing::WithParamInterface<ScreenCase> {
protected:
    void showScreen() {
        startFactory();
        (main.get()->*GetParam().show)();
        passGate();
        runtime->runFrames(2);
        runtime->pointerMove({1, 1});  // the count starts from here
    }
    int popupStat() {
        StatSink sink;
        main->currentScreenFields()->inspect(sink);
        return sink.stat;
    }
    double clickVolume() { return main->sound.clickSoundTransform->volume; }
};

TEST_P(IdlePopupTest, AQuietMinuteOpensItOnceWithTheSoundOff) {
    showScreen();
    ASSERT_EQ(main->currentScreenName(), GetParam().name);
    double volume = clickVolume();
    ASSERT_GT(volume, 0);
    // A minute is 1440 frames at 24 a second; the popup is still closed at that count and opens on
    // frame 1441.
    runtime->runFrames(1440);
    EXPECT_EQ(popupStat(), 0);
    runtime->runFrames(1);
    EXPECT_EQ(popupStat(), 1);
    auto& pop = screenChild<rt::Clip>("houchi_pop");
    EXPECT_TRUE(pop.visible);
    EXPECT_EQ(pop.x, 0);
    EXPECT_EQ(clickVolume(), 0);
    // More than two further quiet minutes: time alone does not open it a second time.
    runtime->runFrames(3000);
    EXPECT_EQ(logCount("openHouchiPop"), 1);

    tap("houchi_pop.close_btn");
    EXPECT_EQ(popupStat(), 0);
    EXPECT_FALSE(pop.visible);
    EXPECT_EQ(pop.x, 5000);
    EXPECT_EQ(clickVolume(), volume);
    EXPECT_EQ(main->currentScreenName(), GetParam().name);

    // The close was a touch: another quiet minute opens it again.
    runtime->runFrames(1441);
    EXPECT_EQ(logCount("openHouchiPop"), 2);
}

TEST_P(IdlePopupTest, LeavingTheScreenClosesItAndTheNextScreenStartsClosed) {
    showScreen();
    runtime->runFrames(1441);
    ASSERT_EQ(popupStat(), 1);
    main->toGame();
    passGate();
    EXPECT_EQ(popupStat(), 0);
    EXPECT_FALSE(screenChild<rt::Clip>("houchi_pop").visible);
}

TEST_P(IdlePopupTest, ATouchBesideTheCloseButtonReopensItOverItselfAMinuteLater) {
    showScreen();
    runtime->runFrames(1441);
    ASSERT_EQ(popupStat(), 1);
    tapAt({320, 60});  // on the popup, away from its close button
    // The touch restarts the count but leaves the popup open, so the next quiet minute opens it
    // while it is already showing.
    EXPECT_EQ(main->houchiFrame, 0);
    EXPECT_EQ(popupStat(), 1);
    runtime->runFrames(1441);
    EXPECT_EQ(logCount("openHouchiPop"), 2);
    EXPECT_EQ(popupStat(), 1);
    EXPECT_EQ(clickVolume(), 0);
    tap("houchi_pop.close_btn");
    // One close brings the sound back after two openings; a second opening that stored the muted
    // volume would leave 0 here.
    EXPECT_GT(clickVolume(), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, IdlePopupTest, ::testing::ValuesIn(SCREENS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FactoryTest, IdlePopupWaitsForTheTutorialToStartTheGame) {
    start();
    passGate();
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        // Longer than the 1441 frames that open the popup in a started game, so each page would
        // show a count that ran.
        runtime->runFrames(1500);
        EXPECT_EQ(logCount("openHouchiPop"), 0);
        EXPECT_EQ(main->houchiFrame, 0);
        if (page == 1) {
            scene().tutorial.closeOpPop();
            continue;
        }
        tap("tuto_pop.close_btn");
    }
    ASSERT_EQ(main->economy.tutoFlg, 3);
    runtime->runFrames(1441);
    EXPECT_EQ(logCount("openHouchiPop"), 1);
}

}  // namespace
