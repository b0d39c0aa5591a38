// The item popups: opening from the icons (tap versus drag), their texts by state, the buy
// button's tint, purchases through the shop and the refused purchase.
#include <gtest/gtest.h>

#include <algorithm>

#include "ShopFixture.hpp"
#include "common/NumberFormat.hpp"
#include "factory/GameScene.hpp"
#include "factory/YScroll.hpp"

namespace {

// Each test starts in a shop with floor 0 open. press() can part the touch-down from the release,
// which the tests on taps, drags and closing popups depend on.
class ItemPopTest : public ShopTest {
protected:
    void SetUp() override {
        startShop([](Economy& e) {
            // Twenty pieces are just what item 1 of floor 0 asks for, and 1200 taps just what main
            // item 2 asks for, so neither is held back by its count.
            openFloor(e, 0, 20);
            e.tapCount = 1200;
        });
    }
    // A touch that goes down on one point and comes up on another.
    void press(rt::Point from, rt::Point to) {
        runtime->pointerDown(from);
        runtime->pointerMove(to);
        runtime->pointerUp(to);
    }
    void tapIcon(const std::string& icon) {
        rt::Point p = centreOf(icon);
        press(p, p);
    }
    bool endsWith(const std::string& text, std::string_view tail) {
        return text.size() >= tail.size() &&
               text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
    }
};

TEST_F(ItemPopTest, TapOpensTheIconsPopupWithItsStateAndAClick) {
    runtime->audio().takeEvents();
    tapIcon(floorIcon(0, 1));
    EXPECT_EQ(shop().item_pop.stat, 1);
    EXPECT_EQ(shop().item_pop.floorNo, 0);
    EXPECT_EQ(shop().item_pop.itemNo, 1);
    EXPECT_EQ(shop().item_pop.unlockFlg, 1);
    EXPECT_EQ(shop().item_pop.buyFlg, 0);
    EXPECT_DOUBLE_EQ(shop().item_pop_mc.x, 0);
    EXPECT_EQ(audioLines(), std::vector<std::string>{"effect ClickSound at 1"});
    // Clip frames count from 1: floor 0 is frame 1 of the icon, and item 1 is frame 2 of the clip
    // inside it.
    EXPECT_EQ(screenChild<rt::Clip>("item_pop.item_icon").currentFrame(), 1);
    EXPECT_EQ(screenChild<rt::Clip>("item_pop.item_icon._in").currentFrame(), 2);

    tap("item_pop.close_btn");
    EXPECT_EQ(shop().item_pop.stat, 0);
    // A closed popup is not removed but parked at x 5000, outside the stage; opening moves it back
    // to 0.
    EXPECT_DOUBLE_EQ(shop().item_pop_mc.x, 5000);

    // Main items have to be bought in order, so this one stays shut although its tap count is met.
    // Floor items have no such chain: item 1 opened above with item 0 unbought.
    tapIcon(mainIcon(2));
    EXPECT_EQ(shop().mainItem_pop.stat, 0) << "main item 1 is not bought";
    tapIcon(mainIcon(0));
    EXPECT_EQ(shop().mainItem_pop.stat, 1);
    EXPECT_EQ(shop().mainItem_pop.unlockFlg, 1);
    EXPECT_EQ(screenChild<rt::Clip>("mainItem_pop.item_icon").currentFrame(), 1);
}

TEST_F(ItemPopTest, ClosedFloorOpensNothing) {
    // A tall display shows the closed floor 1 at rest.
    rt::DeviceInfo tall;
    tall.screenHeight = 1136;
    startShop([](Economy& e) { openFloor(e, 0, 1); }, tall);
    // Without this check a floor outside the view would also open nothing, and the test would pass
    // for the wrong reason.
    ASSERT_TRUE(shop().floorArray[1]->clip()->visible);
    runtime->audio().takeEvents();
    tapIcon(floorIcon(1, 0));
    EXPECT_EQ(shop().item_pop.stat, 0);
    EXPECT_TRUE(audioLines().empty());
    // The same gesture on the open floor does open a popup, so the silence above is due to the
    // closed floor.
    tapIcon(floorIcon(0, 0));
    EXPECT_EQ(shop().item_pop.stat, 1);
}

TEST_F(ItemPopTest, VerticalMovementDecidesTapOrDragSidewaysDoesNot) {
    rt::Point a = centreOf(floorIcon(0, 0));
    rt::Point b = centreOf(floorIcon(0, 1));
    // Ten pixels is still a tap.
    press(a, {a.x, a.y + 10});
    EXPECT_EQ(shop().item_pop.stat, 1);
    shop().closeItemPop();
    // Eleven is a drag: nothing opens and the touch is forgotten.
    press(a, {a.x, a.y - 11});
    EXPECT_EQ(shop().item_pop.stat, 0);
    EXPECT_EQ(shop().floorTapFlg, 0);
    // The drag moved the rows. They are given time to settle and then put back, since a and b were
    // measured at the resting position.
    runtime->runFrames(30);
    shop().yScroll->setStdPosition();
    runtime->runFrames(1);
    // Slid sideways onto the next icon: that icon's popup opens.
    press(a, b);
    // The icon under the release decides, not the one under the touch-down.
    EXPECT_EQ(shop().item_pop.stat, 1);
    EXPECT_EQ(shop().item_pop.itemNo, 1);
}

TEST_F(ItemPopTest, ReleaseOfTheTouchThatClosedAPopupOpensNoPopupBeneath) {
    // Enough for the purchase to succeed, because a refused one would leave the popup open.
    economy().money = 1e6;
    for (const char* button : {"item_pop.buy_btn", "item_pop.close_btn"}) {
        SCOPED_TRACE(button);
        // A point on the button that has the icon of item 1 below it.
        shop().openItemPop(0, 0, 1, 0);
        // Bounds are stage positions, so the popup is opened just long enough to measure the
        // button in its place and not at its parking position.
        rt::Rect b = screenChild<rt::DisplayObject>(button).stageBounds();
        shop().closeItemPop();
        rt::Rect icon = screenChild<rt::DisplayObject>(floorIcon(0, 1)).stageBounds();
        double top = std::max(b.y, icon.y);
        double bottom = std::min(b.y + b.h, icon.y + icon.h);
        ASSERT_LT(top, bottom);
        rt::Point p{b.x + b.w / 2, (top + bottom) / 2};
        // Item 0's popup opened at the same height, then closed on the touch-down; the
        // release lands on item 1's icon.
        rt::Point open{centreOf(floorIcon(0, 0)).x, p.y};
        press(open, open);
        ASSERT_EQ(shop().item_pop.stat, 1);
        press(p, p);
        EXPECT_EQ(shop().item_pop.stat, 0);
        // The first round really buys item 0; clearing the flag lets the second round start from
        // the same state.
        SaveArray::set(economy().floorItemBuyFlgArray, 0, 0, 0);
    }
}

TEST_F(ItemPopTest, DragStartingOnAnOpenPopupStillScrollsTheRows) {
    tapIcon(floorIcon(0, 0));
    ASSERT_EQ(shop().item_pop.stat, 1);
    double before = shop().chara_field_mc.y;
    runtime->pointerDown({320, 700});
    // Ten steps of 20 pixels move the finger up by 200; the check asks for more than 150, leaving
    // room for what the scroll does not pass on.
    for (int y = 680; y >= 500; y -= 20) runtime->pointerMove({320, static_cast<double>(y)});
    EXPECT_LT(shop().chara_field_mc.y, before - 150);
    // The floors must move along with the character field, staying exactly its height below it.
    EXPECT_DOUBLE_EQ(shop().floorArray[0]->clip()->y,
                     shop().chara_field_mc.y + ShopScene::CHARA_FIELD_HEIGHT);
}

TEST_F(ItemPopTest, TextsAndMarksByState) {
    struct Case {
        const char* what;
        bool mainItem;
        int32_t floor;
        int32_t item;
        int32_t unlockFlg;
        int32_t buyFlg;
        std::string info;  // the tail of info_text
        std::string price;
        bool zumi;
        bool buy;
        bool lock;
    };
    // The flags are handed to the popup directly, so the rows need no matching economy. A bought
    // item swaps the buy button for zumi_text, while a locked one keeps the button and adds the
    // lock mark.
    const Case cases[] = {
        {"floor item unlocked", false, 0, 1, 1, 0, "（ミルクチョコレートの生産量が20倍）",
         "15,000粒", false, true, false},
        {"floor item locked", false, 0, 1, 0, 0, "ミルクチョコレート20枚でアンロック", "15,000粒",
         false, true, true},
        {"floor item bought", false, 12, 2, 1, 1, "（カレーチョコレートの生産量が200倍）",
         "499,200,000,000,000,000粒", true, false, false},
        {"main item unlocked", true, 0, 3, 1, 0, "（板チョコタップの生産量が1,000,000粒にUP）",
         "5,000,000,000粒", false, true, false},
        {"main item locked", true, 0, 2, 0, 0, "板チョコタップ1,200回でアンロック", "50,000,000粒",
         false, true, true},
        {"main item 3 locked", true, 0, 3, 0, 0, "板チョコタップ2,000回でアンロック",
         "5,000,000,000粒", false, true, true},
        {"main item bought", true, 0, 0, 1, 1, "（板チョコタップの生産量が20粒にUP）", "5,000粒",
         true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string pop = c.mainItem ? "mainItem_pop." : "item_pop.";
        if (c.mainItem) {
            shop().openMainItemPop(c.item, c.unlockFlg, c.buyFlg);
        } else {
            shop().openItemPop(c.floor, c.item, c.unlockFlg, c.buyFlg);
        }
        std::string info = text(pop + "info_text");
        EXPECT_TRUE(endsWith(info, c.info)) << info;
        std::string_view flavour = c.mainItem ? GamePro::getMainItemText(c.item)
                                              : GamePro::getFloorItemText(c.floor, c.item);
        // The flavour text leads the info text except when the item is locked; then the unlock
        // condition takes its place.
        EXPECT_EQ(info.rfind(flavour, 0) == 0, c.lock == false) << info;
        EXPECT_EQ(text(pop + "name_text"), c.mainItem ? GamePro::getMainItemName(c.item)
                                                      : GamePro::getFloorItemName(c.floor, c.item));
        EXPECT_EQ(text(pop + "price_text"), c.price);
        EXPECT_EQ(shows(pop + "zumi_text"), c.zumi);
        EXPECT_EQ(shows(pop + "buy_btn"), c.buy);
        EXPECT_EQ(shows(pop + "lock_mark"), c.lock);
        // Both are closed, whichever was opened, so that no popup carries over into the next row.
        shop().closeItemPop();
        shop().closeMainItemPop();
    }
}

TEST_F(ItemPopTest, BuyButtonTintFollowsTheGrainsEveryFrame) {
    // One grain below the price of 150, so the button is darkened to 0.6.
    economy().money = 149;
    shop().openItemPop(0, 0, 1, 0);
    runtime->runFrames(1);
    auto& button = screenChild<rt::DisplayObject>("item_pop.buy_btn");
    EXPECT_FLOAT_EQ(button.colorMul.r, 0.6f);
    EXPECT_FLOAT_EQ(button.colorMul.b, 0.6f);
    // Income reaches the price while the popup stays open.
    economy().mps = 24;
    runtime->runFrames(1);
    EXPECT_GE(economy().money, 150);
    EXPECT_FLOAT_EQ(button.colorMul.r, 1.0f);
    EXPECT_EQ(shop().item_pop.stat, 1);
}

TEST_F(ItemPopTest, FloorItemPurchaseMultipliesTheFloorAndSurvivesARestart) {
    economy().money = 150;
    double before = economy().floorMpsArray[0];
    shop().openItemPop(0, 0, 1, 0);
    runtime->audio().takeEvents();
    tap("item_pop.buy_btn");
    EXPECT_DOUBLE_EQ(economy().money, 0) << "exactly the price";
    EXPECT_DOUBLE_EQ(economy().floorMpsArray[0], before * 2);
    // The 0.6 is the part of the rate that does not come from this floor; the item doubles the
    // floor's share and leaves that part alone.
    EXPECT_DOUBLE_EQ(economy().mps, 0.6 + before * 2);
    EXPECT_EQ(shop().item_pop.stat, 0);
    EXPECT_EQ(audioLines(), std::vector<std::string>{"effect BuySound at 1.5"});
    EXPECT_TRUE(shows(floorIcon(0, 0) + ".zumi_mark"));
    EXPECT_EQ(text("info_bar._in.mps_text"), NumberFormat::perSecond(0.6 + before * 2));
    // The bought flag is on disk without a frame having run, so the purchase does not wait for the
    // periodic save that the grains depend on.
    EXPECT_EQ(SaveArray::get(onDisk("floorItemBuyFlgArray")->array(), 0, 0), 1);

    // A second purchase of the same item is refused by the shop itself.
    economy().money = 1000;
    EXPECT_FALSE(shop().buyFloorItem(0, 0, 150));
    EXPECT_FALSE(shop().buyFloorItem(13, 0, 1));
    EXPECT_FALSE(shop().buyFloorItem(0, 3, 1));

    runtime->runFrames(26);  // the periodic save takes the grains
    main.reset();
    runtime.reset();
    rt::RuntimeOptions options;
    // The same folder is opened again by hand; start() would use a new, empty one and lose the
    // purchase.
    options.saveDir = saveDir.string();
    options.logLevel = rt::LogLevel::Off;
    runtime = std::make_unique<rt::OffscreenRuntime>(options);
    main = std::make_shared<Main>(runtime->platform(), AppConfig{"portal.test", "push.test", 7});
    runtime->stage().addChild(main);
    EXPECT_DOUBLE_EQ(main->economy.floorMpsArray[0], before * 2);
    EXPECT_EQ(SaveArray::get(main->economy.floorItemBuyFlgArray, 0, 0), 1);
}

TEST_F(ItemPopTest, MainItemPurchaseRaisesTheTapOnTheNextFactoryScreen) {
    economy().money = 5000;
    tapIcon(mainIcon(0));
    tap("mainItem_pop.buy_btn");
    EXPECT_EQ(SaveArray::get(economy().mainItemBuyFlgArray, 0), 1);
    EXPECT_DOUBLE_EQ(economy().money, 0);
    EXPECT_EQ(shop().mainItem_pop.stat, 0);
    // The next item is reachable on this same visit.
    EXPECT_TRUE(shows(mainIcon(0) + ".zumi_mark"));
    // Buying the first main item clears the mark on the second without the shop being rebuilt.
    EXPECT_FALSE(shows(mainIcon(1) + ".fuka_mark"));
    EXPECT_EQ(SaveArray::get(onDisk("mainItemBuyFlgArray")->array(), 0), 1);
    EXPECT_FALSE(shop().buyMainItem(0, 5000)) << "already bought";
    // A price of 0 is affordable even with no grains left, so it is the item number that is
    // refused.
    EXPECT_FALSE(shop().buyMainItem(4, 0));

    main->toGame();
    passGate();
    runtime->runFrames(2);
    // The cast to a reference throws if another screen is showing, so a wrong screen fails the
    // test here.
    auto& factory = dynamic_cast<GameScene&>(*main->currentScreen());
    EXPECT_EQ(factory.tapMoney, 20);
}

TEST_F(ItemPopTest, RefusedPurchaseBeepsAndShakesTheRedPriceThenRestsAgain) {
    economy().money = 100;
    shop().openItemPop(0, 0, 1, 0);
    auto& price = screenChild<rt::TextField>("item_pop.price_text");
    // Taken before the first refusal, since the shake moves the field itself.
    const double restX = price.x;
    const double restY = price.y;
    runtime->audio().takeEvents();
    tap("item_pop.buy_btn");
    EXPECT_EQ(audioLines(), std::vector<std::string>{"effect BeepSound at 1"});
    EXPECT_DOUBLE_EQ(economy().money, 100);
    EXPECT_EQ(SaveArray::get(economy().floorItemBuyFlgArray, 0, 0), 0);
    EXPECT_EQ(shop().item_pop.stat, 1);
    // Halfway through the twelve-frame shake. Without a restart it would end after six more
    // frames, and the loop below would fail at the seventh.
    runtime->runFrames(6);
    // A second refusal restarts the shake.
    tap("item_pop.buy_btn");
    const PriceShake& shake = *shop().item_pop.priceShake();
    EXPECT_EQ(shake.failDispCnt, 0);
    for (int frame = 1; frame <= 12; ++frame) {
        runtime->runFrames(1);
        EXPECT_TRUE(shake.isRed()) << frame;
        // The field is off by 3 pixels on both axes in every red frame; the direction is left
        // open.
        EXPECT_DOUBLE_EQ(std::abs(price.x - restX), 3) << frame;
        EXPECT_DOUBLE_EQ(std::abs(price.y - restY), 3) << frame;
    }
    runtime->runFrames(1);
    EXPECT_FALSE(shake.isRed());
    // Back at the first rest position, although the second refusal came while the field was
    // displaced; the shifted place must not be taken as the new rest.
    EXPECT_DOUBLE_EQ(price.x, restX);
    EXPECT_DOUBLE_EQ(price.y, restY);
}

TEST_F(ItemPopTest, LockedItemsBuyButtonIsInertAndSilent) {
    // Far above any price of this floor's items seen here, so the lock alone stops the purchase.
    economy().money = 1e9;
    shop().openItemPop(0, 2, 0, 0);
    runtime->audio().takeEvents();
    tap("item_pop.buy_btn");
    // Unlike a purchase refused for lack of grains, a press on a locked item gives no beep and no
    // red price.
    EXPECT_TRUE(audioLines().empty());
    EXPECT_EQ(SaveArray::get(economy().floorItemBuyFlgArray, 0, 2), 0);
    EXPECT_EQ(shop().item_pop.stat, 1);
    EXPECT_FALSE(shop().item_pop.priceShake()->isRed());
}

}  // namespace
