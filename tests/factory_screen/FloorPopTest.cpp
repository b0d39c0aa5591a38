/*
 * Exercises the floor popup from opening to purchase: what it displays for closed and open floors,
 * which purchases go through, and how a refused one is shown. Scene calls add devices and open the
 * popup, taps go through its buy and close buttons, and results are read back from the economy,
 * the popup's state and its text fields. On floor 0 the prices start 15, 17.25, 19.8375, so the
 * rounded text and the exact price differ, and several cases rest on that gap.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "FactoryFixture.hpp"
#include "common/NumberFormat.hpp"
#include "runtime/TextField.hpp"
#include "runtime/store/FileStore.hpp"

namespace {

// Starts the factory before each test, so a test can use scene() at once; the helpers take child
// names relative to floor_pop.
class FloorPopTest : public FactoryTest {
protected:
    void SetUp() override { startFactory(); }
    std::string text(std::string_view child) {
        return screenChild<rt::TextField>("floor_pop." + std::string(child)).text();
    }
    bool shown(std::string_view child) {
        return screenChild<rt::DisplayObject>("floor_pop." + std::string(child)).visible;
    }
    void buy() { tap("floor_pop.buy_btn"); }
};

TEST_F(FloorPopTest, ClosedFloorShowsQuestionMarksAndFirstPrice) {
    scene().openFloorPop(3);
    EXPECT_EQ(text("name_text"), "?????????");
    EXPECT_EQ(text("price_text"), "2,500粒");
    EXPECT_TRUE(shown("floor_icon.fuka_mark"));
    for (std::string_view child : {"lv_label", "lv_text", "seisan_label", "seisan_text"})
        EXPECT_FALSE(shown(child)) << child;
    // The icon's frame is the floor index plus one, so floor 3 stands on frame 4.
    EXPECT_EQ(screenChild<rt::Clip>("floor_pop.floor_icon").currentFrame(), 4);
}

TEST_F(FloorPopTest, OpenFloorShowsCountRoundedPriceAndPerDevice) {
    main->economy.money = 1000;
    scene().lvUpFloor(0);
    scene().lvUpFloor(0);
    scene().openFloorPop(0);
    EXPECT_EQ(text("lv_text"), "2枚");
    // Two devices raise the base price twice: 15 * 1.15 * 1.15 = 19.8375. The popup keeps the
    // exact value and rounds just the text, to 20.
    EXPECT_DOUBLE_EQ(scene().floor_pop.souchiPrice, 19.837499999999999);
    EXPECT_EQ(text("price_text"), "20粒");
    EXPECT_EQ(text("seisan_text"), "0.1粒/秒");
    EXPECT_EQ(text("name_text"), std::string(GamePro::getFloorName(0)));
    EXPECT_FALSE(shown("floor_icon.fuka_mark"));
}

TEST_F(FloorPopTest, FirstDeviceOpensTheFloorClosesThePopupAndIsSavedToDisk) {
    // Enough for the base price of 15, leaving the 2 grains checked below.
    main->economy.money = 17;
    scene().openFloorPop(0);
    buy();
    EXPECT_EQ(devices(0), 1);
    EXPECT_EQ(SaveArray::get(main->economy.floorOpenFlgArray, 0), 1);
    EXPECT_EQ(scene().floor_pop.stat, 0);
    EXPECT_DOUBLE_EQ(scene().floor_pop_mc.x, 5000);
    EXPECT_DOUBLE_EQ(main->economy.money, 2);
    EXPECT_EQ(scene().floorArray[0]->openedFlg, 1);
    EXPECT_EQ(screenChild<rt::TextField>("info_bar._in.mps_text").text(), "0.7粒/秒");
    EXPECT_NEAR(scene().chara_field.sea().y(), 430 - 0.314, 1e-9);

    // The store must be idle before its file is read; a second FileStore on the same directory
    // then shows what really reached the disk, not what is held in memory.
    runtime->store().waitIdle();
    rt::Log log;
    rt::FileStore disk(saveDir.string(), log);
    const rt::Value* counts = disk.open("morunda").get("souchiNumArray");
    ASSERT_TRUE(counts && counts->array());
    EXPECT_EQ(SaveArray::get(counts->array(), 0), 1);
}

TEST_F(FloorPopTest, SecondDeviceRefusedUntilAffordableThenPopupStays) {
    main->economy.money = 17;
    scene().openFloorPop(0);
    buy();
    // The first purchase closed the popup and left 2 grains, too few for the next price of 17.25.
    scene().openFloorPop(0);
    EXPECT_EQ(text("price_text"), "17粒");
    // Drops the sounds made so far, so that the list below holds just the beep of the refusal.
    runtime->audio().takeEvents();
    buy();
    EXPECT_EQ(devices(0), 1);
    EXPECT_EQ(audioLines(), std::vector<std::string>{"effect BeepSound at 1"});
    // Money equal to the exact price is enough; the text shows 17 because 17.25 is rounded down.
    main->economy.money = 17.25;
    buy();
    EXPECT_EQ(devices(0), 2);
    EXPECT_EQ(scene().floor_pop.stat, 1);
    EXPECT_EQ(text("lv_text"), "2枚");
    EXPECT_EQ(text("price_text"), "20粒");
}

TEST_F(FloorPopTest, AffordableRoundedUpPriceLightsTheButtonAndBuys) {
    main->economy.money = 1000;
    scene().lvUpFloor(0);
    scene().lvUpFloor(0);
    // Between the exact price of 19.8375 and the 20 on display: affordability must be judged by
    // the exact one.
    main->economy.money = 19.9;
    scene().openFloorPop(0);
    runtime->runFrames(1);
    auto& button = screenChild<rt::DisplayObject>("floor_pop.buy_btn");
    EXPECT_FLOAT_EQ(button.colorMul.r, 1);
    buy();
    EXPECT_EQ(devices(0), 3);
    // About 0.06 grains are left, so the next update darkens the button of the still open popup.
    runtime->runFrames(1);
    EXPECT_FLOAT_EQ(button.colorMul.r, 0.6f);
}

TEST_F(FloorPopTest, AnyDeviceCountShowsThePriceOfTheStepwiseLoop) {
    // The price multiplied once per device owned, up to where it stays infinite for good: the
    // loop gives that same value for every count from there on.
    std::vector<double> stepwise{GamePro::souchiBasePriceArray[0]};
    while (std::isfinite(stepwise.back()))
        stepwise.push_back(stepwise.back() * GamePro::SOUCHI_PRICE_RATE);
    // The smallest device count whose price is infinite, since the loop stops at its first
    // infinite value.
    const auto last = static_cast<int32_t>(stepwise.size() - 1);
    ASSERT_EQ(stepwise.back() * GamePro::SOUCHI_PRICE_RATE, stepwise.back());
    SaveArray::set(main->economy.floorOpenFlgArray, 0, 1);
    // Covers both sides of the step from finite to infinite, and the largest count the array can
    // hold.
    for (int32_t owned : {1, 100, last - 1, last, last + 1, INT32_MAX}) {
        SCOPED_TRACE(owned);
        SaveArray::set(main->economy.souchiNumArray, 0, owned);
        scene().openFloorPop(0);
        const double expected = stepwise[static_cast<size_t>(std::min(owned, last))];
        EXPECT_EQ(scene().floor_pop.souchiPrice, expected);
        EXPECT_EQ(text("price_text"), NumberFormat::grains(expected));
        scene().closeFloorPop();
    }
    // Nothing buys the next one at that count.
    main->economy.money = std::numeric_limits<double>::max();
    // The price is infinite here, above even the largest finite double, so the purchase is refused
    // and the count cannot overflow.
    scene().openFloorPop(0);
    buy();
    EXPECT_EQ(devices(0), INT32_MAX);
}

TEST_F(FloorPopTest, RefusedPurchaseShakesTheRedPriceForTwelveUpdates) {
    main->economy.money = 0;
    scene().openFloorPop(0);
    auto& price = screenChild<rt::TextField>("floor_pop.price_text");
    const PriceShake& shake = *scene().floor_pop.priceShake();
    double restX = price.x;
    double restY = price.y;
    buy();
    EXPECT_TRUE(shake.isRed());
    double lastX = restX;
    double lastY = restY;
    for (int i = 0; i < 12; ++i) {
        runtime->runFrames(1);
        EXPECT_DOUBLE_EQ(std::abs(price.x - restX), 3) << i;
        EXPECT_DOUBLE_EQ(std::abs(price.y - restY), 3) << i;
        // Each update has to move the text, so two neighbouring updates may not share the same
        // offset.
        EXPECT_FALSE(price.x == lastX && price.y == lastY) << i;
        lastX = price.x;
        lastY = price.y;
        // A second refusal half-way starts the display again.
        if (i == 5) buy();
    }
    EXPECT_TRUE(shake.isRed());
    // The second refusal came after six updates and six more ran in the loop; these complete its
    // twelve, and the thirteenth update restores colour and position.
    runtime->runFrames(6);
    EXPECT_TRUE(shake.isRed());
    runtime->runFrames(1);
    EXPECT_FALSE(shake.isRed());
    EXPECT_DOUBLE_EQ(price.x, restX);
    EXPECT_DOUBLE_EQ(price.y, restY);
    EXPECT_EQ(shake.failFlg, 0);
}

TEST_F(FloorPopTest, ItemNoticesAtOneTwentyAndHundredDevices) {
    main->economy.money = 1e12;
    auto flag = [&](int item) {
        return SaveArray::get(main->economy.floorItemCheckFlgArray, 2, item);
    };
    scene().lvUpFloor(2);
    EXPECT_EQ(flag(0), 1);
    EXPECT_EQ(flag(1), 0);
    // Eighteen more purchases make 19 devices, one short of the second notice.
    for (int i = 1; i < 19; ++i) scene().lvUpFloor(2);
    EXPECT_EQ(flag(1), 0);
    scene().lvUpFloor(2);
    EXPECT_EQ(devices(2), 20);
    EXPECT_EQ(flag(1), 1);
    // Seventy-nine more make 99, one short of the third notice.
    for (int i = 20; i < 99; ++i) scene().lvUpFloor(2);
    EXPECT_EQ(flag(2), 0);
    scene().lvUpFloor(2);
    EXPECT_EQ(devices(2), 100);
    EXPECT_EQ(flag(2), 1);
    runtime->runFrames(1);
    EXPECT_TRUE(screenChild<rt::DisplayObject>("menu_bar.shop_btn.info_mark").visible);
}

TEST_F(FloorPopTest, OutOfRangeFloorsAreRefused) {
    main->economy.money = 1e9;
    EXPECT_FALSE(scene().lvUpFloor(-1));
    // Floors run from 0 to 12, so 13 is the first index past the end.
    EXPECT_FALSE(scene().lvUpFloor(13));
    scene().openNewFloor(13);
    scene().addFloorLv(-1);
    EXPECT_DOUBLE_EQ(main->economy.money, 1e9);
}

TEST_F(FloorPopTest, CloseButtonClicksAndParksThePopup) {
    scene().openFloorPop(1);
    runtime->audio().takeEvents();
    tap("floor_pop.close_btn");
    EXPECT_EQ(scene().floor_pop.stat, 0);
    EXPECT_DOUBLE_EQ(scene().floor_pop_mc.x, 5000);
    EXPECT_EQ(audioLines(), std::vector<std::string>{"effect ClickSound at 1"});
}

}  // namespace
