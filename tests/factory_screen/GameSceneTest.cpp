/*
 * Checks the factory screen as a whole: its layout on two display heights, touches on floors and
 * the tap bar, scrolling, the per-frame update and the menu bar. Most tests start the game through
 * the fixture, change the economy or scene directly, then send touches or run frames and read the
 * result from scene and economy. The order matters: state read on entering the screen must be set
 * before toGame, while displayed texts and visibility follow only after a frame has run.
 */
#include <gtest/gtest.h>

#include "FactoryFixture.hpp"
#include "runtime/TextField.hpp"

namespace {

// One display height at width 640 with the offsets expected for it. The 176 extra units of 1136
// over 960 are split evenly, which gives the stdY of -88.
struct ShapeCase {
    int height;
    int32_t stdY;
    int32_t minY;
};

class ScreenShapeTest : public FactoryTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ScreenShapeTest, BarsFollowTheBandsAndTheListEndsAtTheMenuBar) {
    const ShapeCase& c = GetParam();
    rt::DeviceInfo device;
    device.screenWidth = 640;
    device.screenHeight = c.height;
    startFactory(device);
    GameScene& s = scene();
    EXPECT_EQ(s.stdY, c.stdY);
    EXPECT_EQ(s.MIN_Y, c.minY);
    // The list's upper rest position is where the tap field stands at the start.
    EXPECT_EQ(s.MAX_Y, static_cast<int32_t>(s.chara_field_mc.y));
    // Floor 12's bottom meets the menu bar's top at MIN_Y.
    EXPECT_EQ(s.MIN_Y + 500 + 180 * 13, 760 - c.stdY);
    // Rows are 180 high and begin 500 below the top of the tap field; each button shares the y of
    // its row.
    EXPECT_DOUBLE_EQ(s.floorArray[5]->y, s.chara_field_mc.y + 500 + 180 * 5);
    EXPECT_DOUBLE_EQ(s.floorBtnArray[5]->y, s.floorArray[5]->y);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenShapeTest,
                         ::testing::Values(ShapeCase{960, 0, -2080}, ShapeCase{1136, -88, -1992}));

TEST_F(FactoryTest, TallScreenMovesTopBandUpAndMenuBarDown) {
    startFactory();
    // Kept as numbers, because scene() is looked up anew after the second start. The expected
    // shift of 88 is half of 1136 - 960.
    double infoY = scene().info_bar.y;
    double fieldY = scene().chara_field_mc.y;
    double menuY = scene().menu_bar.y;
    rt::DeviceInfo tall;
    tall.screenWidth = 640;
    tall.screenHeight = 1136;
    startFactory(tall);
    EXPECT_DOUBLE_EQ(scene().info_bar.y, infoY - 88);
    EXPECT_DOUBLE_EQ(scene().chara_field_mc.y, fieldY - 88);
    EXPECT_DOUBLE_EQ(scene().menu_bar.y, menuY + 88);
}

TEST_F(FactoryTest, FloorTouchOpensThePopupWithinTenPixelsOnly) {
    startFactory();
    GameScene& s = scene();
    rt::Point c = centreOf(*s.floorBtnArray[0]);
    // A release exactly ten pixels away, in either direction, still counts as a tap.
    for (double dy : {10.0, -10.0}) {
        down(c.x, c.y);
        up(c.x, c.y + dy);
        EXPECT_EQ(s.floor_pop.stat, 1) << dy;
        EXPECT_EQ(s.floor_pop.floorNo, 0);
        // Closed again so that the next pass cannot succeed on a popup left open.
        s.closeFloorPop();
    }
    down(c.x, c.y);
    up(c.x, c.y + 11);
    EXPECT_EQ(s.floor_pop.stat, 0);
    // The rejected release must also clear the press, or the bare release below could count as its
    // end.
    EXPECT_EQ(s.floorTapFlg, 0);
    // A release without a press on a row does nothing.
    up(c.x, c.y);
    EXPECT_EQ(s.floor_pop.stat, 0);
}

TEST_F(FactoryTest, ElevenQuickTapsShowTenGrainsAndAllCount) {
    startFactory();
    GameScene& s = scene();
    rt::Clip& bar = *s.chara_field.tapClip();
    double before = main->economy.money;
    int32_t taps = main->economy.tapCount;
    // No frame runs between the taps, so no effect can finish and no production is added to the
    // money. The eleventh tap finds no free grain effect, yet still gets its number and its yield.
    for (int i = 0; i < 11; ++i) tapObject(bar);
    int grains = 0;
    for (const auto& e : s.chara_field.tsubuEffects()) grains += e->_isActive();
    int numbers = 0;
    for (const auto& e : s.chara_field.numEffects()) numbers += e->_isActive();
    EXPECT_EQ(grains, 10);
    EXPECT_EQ(numbers, 11);
    EXPECT_DOUBLE_EQ(main->economy.money, before + 11);
    EXPECT_EQ(main->economy.tapCount, taps + 11);
    EXPECT_EQ(s.chara_field.numEffects()[0]->numText().text(), "+1");
    // Twenty updates later every grain has faded and is free again.
    runtime->runFrames(20);
    for (const auto& e : s.chara_field.tsubuEffects()) EXPECT_FALSE(e->_isActive());
}

TEST_F(FactoryTest, BarShrinksWhilePressedAndLeavingRestoresIt) {
    startFactory();
    rt::Clip& bar = *scene().chara_field.tapClip();
    rt::Point c = centreOf(bar);
    down(c.x, c.y);
    EXPECT_DOUBLE_EQ(bar.scaleX, 0.96);
    EXPECT_EQ(scene().chara_field.tapFlg, 1);
    // Height 5 lies above the bar, so the pointer leaves it while still pressed; the later release
    // outside must not change the scale again.
    runtime->pointerMove({c.x, 5});
    EXPECT_DOUBLE_EQ(bar.scaleX, 1);
    EXPECT_EQ(scene().chara_field.tapFlg, 0);
    up(c.x, 5);
    EXPECT_DOUBLE_EQ(bar.scaleY, 1);
}

TEST_F(FactoryTest, TapYieldIsTheHighestBoughtMainItem) {
    // Started by hand instead of through startFactory, because the bought items have to be set
    // before the screen is entered.
    start();
    main->economy.gameStartFlg = 1;
    main->economy.tutoFlg = 7;
    for (int i : {0, 1, 2}) SaveArray::set(main->economy.mainItemBuyFlgArray, i, 1);
    main->toGame();
    passGate();
    // With items 0, 1 and 2 bought the yield is 10000, that of item 2 alone and not a sum.
    EXPECT_EQ(scene().tapMoney, 10000);
    SaveArray::set(main->economy.mainItemBuyFlgArray, 3, 1);
    // Entering the screen again takes up item 3, which raises the yield to 1000000.
    main->toGame();
    passGate();
    runtime->runFrames(2);  // the calculating overlay takes touches until it is gone
    double before = main->economy.money;
    tapObject(*scene().chara_field.tapClip());
    EXPECT_DOUBLE_EQ(main->economy.money, before + 1000000);
    EXPECT_EQ(scene().chara_field.numEffects()[0]->numText().text(), "+1000000");
}

TEST_F(FactoryTest, HundredthTapUnlocksMainItemZeroOnly) {
    startFactory();
    // The first tap makes 99 and must not unlock anything; the second makes 100. Five more reach
    // 105, still without item 1.
    main->economy.tapCount = 98;
    tapObject(*scene().chara_field.tapClip());
    EXPECT_EQ(SaveArray::get(main->economy.mainItemCheckFlgArray, 0), 0);
    tapObject(*scene().chara_field.tapClip());
    EXPECT_EQ(SaveArray::get(main->economy.mainItemCheckFlgArray, 0), 1);
    for (int i = 0; i < 5; ++i) tapObject(*scene().chara_field.tapClip());
    EXPECT_EQ(SaveArray::get(main->economy.mainItemCheckFlgArray, 1), 0);
}

TEST_F(FactoryTest, SeaRisesWithDevicesUpToItsTop) {
    startFactory();
    CharaField& field = scene().chara_field;
    // Each device lifts the sea by 0.314: 100 devices give 430 - 31.4 = 398.6. At 500 it reaches
    // 273 and stays there for larger counts.
    const std::pair<int32_t, double> cases[] = {{0, 430}, {100, 398.6}, {500, 273}, {900, 273}};
    for (auto [count, y] : cases) {
        field.setChocoSeaY(count);
        EXPECT_NEAR(field.sea().y(), y, 1e-9) << count;
    }
}

TEST_F(FactoryTest, RowsOutsideTheVisibleBandAreHidden) {
    startFactory();
    GameScene& s = scene();
    runtime->runFrames(1);
    // At rest only floor 0 (600..780) reaches into the band 100..760; floor 1 starts at 780.
    EXPECT_TRUE(s.floorArray[0]->visible);
    EXPECT_TRUE(s.floorBtnArray[0]->visible);
    EXPECT_FALSE(s.floorArray[1]->visible);
    EXPECT_FALSE(s.floorBtnArray[1]->visible);
    EXPECT_TRUE(s.chara_field_mc.visible);
    // Placing the first object and calling relocate() makes the rest of the list follow. At MIN_Y,
    // here -2080, floor 12 spans 580 to 760 and is in view, while floor 0 starts at -1580.
    s.yScroll->objList.front()->y = s.MIN_Y;
    s.yScroll->relocate();
    runtime->runFrames(1);
    EXPECT_FALSE(s.chara_field_mc.visible);
    EXPECT_FALSE(s.floorArray[0]->visible);
    EXPECT_TRUE(s.floorArray[12]->visible);
    EXPECT_TRUE(s.floorBtnArray[12]->visible);
}

TEST_F(FactoryTest, NewsPanelWaitsForMoreThanAThousandGrainsMade) {
    startFactory();
    GameScene& s = scene();
    EXPECT_FALSE(s.news_btn.visible);
    EXPECT_EQ(s.news_btn.currentFrame(), 7);
    main->economy.mps = 0;  // no production between the frames
    // Exactly 1000 is not enough, since the limit itself is excluded; 1000.5 passes it.
    main->economy.totalMakeMoney = 1000;
    runtime->runFrames(1);
    EXPECT_FALSE(s.news_btn.visible);
    main->economy.totalMakeMoney = 1000.5;
    runtime->runFrames(1);
    EXPECT_TRUE(s.news_btn.visible);
    EXPECT_EQ(s.news.newsStartFlg, 1);
}

TEST_F(FactoryTest, OfflineEarningsTakeTwoWholeFrames) {
    startFactory();
    GameScene& s = scene();
    auto& money = screenChild<rt::TextField>("info_bar._in.money_text");
    // Asks for the offline calculation again: the first frame shows the overlay, the second does
    // the sum, hides the overlay and leaves the flag at 3.
    main->economy.culcFlg = 1;
    main->economy.money = 4321;
    runtime->runFrames(1);
    EXPECT_TRUE(s.culc_mc.visible);
    EXPECT_NE(money.text(), "4,321粒");  // nothing else is updated in this frame
    runtime->runFrames(1);
    EXPECT_FALSE(s.culc_mc.visible);
    EXPECT_EQ(main->economy.culcFlg, 3);
    EXPECT_NE(money.text(), "4,321粒");
    // Set again because the calculation may have changed the money; with no production the third
    // frame must then display exactly this amount.
    main->economy.money = 4321;
    main->economy.mps = 0;
    runtime->runFrames(1);
    EXPECT_EQ(money.text(), "4,321粒");
}

// While a fever runs or waits for its result, only the factory button still answers.
TEST_F(FactoryTest, FeverGatesTheMenuAndTheFloorsButNotTheFactoryButton) {
    startFactory();
    GameScene& s = scene();
    // Set directly, so the gates are tested without playing up to a fever.
    s.feverStat = 2;
    tap("menu_bar.shop_btn");
    tap("menu_bar.data_btn");
    EXPECT_EQ(main->currentScreenName(), "GameScene");
    rt::Point c = centreOf(*s.floorBtnArray[0]);
    tapAt(c);
    EXPECT_EQ(s.floor_pop.stat, 0);
    // A drag moves the list; the factory button brings it back to the top.
    down(300, 700);
    runtime->pointerMove({300, 600});
    up(300, 600);
    // The list follows the drag one to one, 100 up for 100 of pointer movement, even during a
    // fever.
    EXPECT_DOUBLE_EQ(s.chara_field_mc.y, s.MAX_Y - 100);
    tap("menu_bar.game_btn");
    EXPECT_DOUBLE_EQ(s.chara_field_mc.y, s.MAX_Y);
    EXPECT_DOUBLE_EQ(s.floorArray[0]->y, s.MAX_Y + 500);
}

TEST_F(FactoryTest, MenuBarSwitchesThroughMain) {
    startFactory();
    tap("menu_bar.shop_btn");
    EXPECT_EQ(main->currentScreenName(), "ShopScene");
    // The gate has to be passed after each switch before the next button is tapped.
    passGate();
    tap("menu_bar.game_btn");
    EXPECT_EQ(main->currentScreenName(), "GameScene");
    passGate();
    tap("menu_bar.data_btn");
    EXPECT_EQ(main->currentScreenName(), "DataScene");
}

TEST_F(FactoryTest, TutorialStepFiveHoldsTheShopButton) {
    startFactory();
    // Changed after the start, so the button must look at the tutorial step when it is tapped.
    main->economy.tutoFlg = 5;
    tap("menu_bar.shop_btn");
    EXPECT_EQ(main->currentScreenName(), "GameScene");
}

TEST_F(FactoryTest, InfoBarTexts) {
    startFactory();
    main->economy.money = 1234567.5;
    runtime->runFrames(1);
    // The half is rounded up, and the production of one frame is too small to alter the text.
    EXPECT_EQ(screenChild<rt::TextField>("info_bar._in.money_text").text(), "1,234,568粒");
    // The rate without any device; a first device on floor 0 brings it to 0.7.
    EXPECT_EQ(screenChild<rt::TextField>("info_bar._in.mps_text").text(), "0.6粒/秒");
}

// The function is static, so no scene is started. 3661000 ms is 1 h 1 min 1 s and gives 01:01
// without the hour; 59999 ms gives 00:59, not 01:00.
TEST(GameSceneTime, CountdownTextDropsHoursAndTruncatesSeconds) {
    const std::pair<int64_t, std::string> cases[] = {
        {2400000, "40:00"}, {61000, "01:01"}, {59999, "00:59"}, {3661000, "01:01"}};
    for (const auto& [ms, text] : cases) EXPECT_EQ(GameScene::TimeGetTimeString(ms), text) << ms;
}

}  // namespace
