// The tutorial's steps on the factory screen, started at a saved step.
#include "../factory_screen/FactoryFixture.hpp"

namespace {

// Enters the tutorial at a chosen step by writing the step into the economy and building the
// factory screen again, instead of playing the steps before it. The tests then tap, buy or let
// frames pass, and read the step reached from the economy.
class TutorialStepTest : public FactoryTest {
protected:
    // A screen built on a save that stopped at `step`.
    void startAt(int32_t step) {
        start();
        main->economy.tutoFlg = step;
        // The game runs from step 3 on, so the flag has to agree with the step.
        main->economy.gameStartFlg = step >= 3 ? 1 : 0;
        main->toGame();
        passGate();
        runtime->runFrames(2);
        runtime->audio().takeEvents();
    }
    // Needs the step to be stored already as a number.
    double savedStep() { return *main->so.get("tutoFlg")->number(); }
};

TEST_F(TutorialStepTest, ProductionAloneWaitsForTheNextTap) {
    startAt(3);
    // Well above the 15 grains that end this step, so only the tap is lacking.
    main->economy.money = 40;
    runtime->runFrames(5);
    EXPECT_EQ(main->economy.tutoFlg, 3);
    tap("chara_field.tap_mc");
    EXPECT_EQ(main->economy.tutoFlg, 4);
    EXPECT_EQ(savedStep(), 4);
    EXPECT_FALSE(scene().tuto_mc1.visible);
    EXPECT_TRUE(scene().tuto_mc2.visible);
}

TEST_F(TutorialStepTest, AnyFloorsFirstDeviceEndsStepFour) {
    startAt(4);
    // Enough money that the price does not decide the purchase.
    main->economy.money = 1e9;
    ASSERT_TRUE(scene().lvUpFloor(3));
    EXPECT_EQ(main->economy.tutoFlg, 5);
    EXPECT_FALSE(scene().tuto_mc2.visible);
}

TEST_F(TutorialStepTest, PauseHoldsShopAndRecordsButNotTheFactoryButton) {
    startAt(5);
    for (const char* button : {"menu_bar.shop_btn", "menu_bar.data_btn"}) {
        tap(button);
        EXPECT_EQ(main->currentScreenName(), "GameScene") << button;
    }
    EXPECT_TRUE(audioLines().empty());
    tap("menu_bar.game_btn");
    EXPECT_EQ(audioLines(), std::vector<std::string>{"effect ClickSound at 1"});

    // A rebuilt screen counts the pause from the start again.
    runtime->runFrames(40);
    // Had the 40 frames been kept, the 72 below would make 112 and pass the 73 that end the pause.
    main->toGame();
    passGate();
    EXPECT_EQ(scene().tutorial.tutoDispCnt, 0);
    runtime->runFrames(72);
    EXPECT_EQ(main->economy.tutoFlg, 5);
    runtime->runFrames(1);
    EXPECT_EQ(main->economy.tutoFlg, 6);
    EXPECT_EQ(scene().tuto_pop.currentFrame(), 7);

    tap("tuto_pop.close_btn");
    EXPECT_EQ(main->economy.tutoFlg, 7);
    tap("menu_bar.shop_btn");
    EXPECT_EQ(main->currentScreenName(), "ShopScene");
}

TEST_F(TutorialStepTest, AFinishedTutorialLeavesNothingOnTheScreen) {
    startAt(7);
    for (rt::Clip* clip : {&scene().tuto_pop, &scene().tuto_mc1, &scene().tuto_mc2})
        EXPECT_FALSE(clip->visible) << clip->name;
    EXPECT_EQ(scene().tuto_pop.x, GameScene::CLOSED_X);
}

}  // namespace
