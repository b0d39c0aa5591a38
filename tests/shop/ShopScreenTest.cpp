// The shop screen around its items: layout on different displays, the rows shown only inside
// the visible band, the menu bar, the offline-earnings overlay and the fever notice.
#include <gtest/gtest.h>

#include "ShopFixture.hpp"
#include "ads/Appjisha.hpp"
#include "factory/YScroll.hpp"

namespace {

// Drives the shop screen through its layout, scrolling, menu bar, overlays and fever notice. The
// tests enter the shop, change a position, a flag or a time, and where the screen reacts in its
// frame step they run frames before looking. The offline-earnings test enters by hand, because
// enterShop already runs the two frames it wants to watch.
TEST_F(ShopTest, LayoutFollowsTheDisplayShape) {
    struct Case {
        int height;
        int32_t stdY;
        int32_t minY;
    };
    // The taller display has 176 more lines, and half of that, 88, goes to each end: stdY is -88,
    // MAX_Y becomes 12, the menu bar moves from 760 to 848, and MIN_Y rises from -2080 to -1992.
    for (const Case& c : {Case{960, 0, -2080}, Case{1136, -88, -1992}}) {
        SCOPED_TRACE(c.height);
        rt::DeviceInfo device;
        device.screenHeight = c.height;
        startShop({}, device);
        ASSERT_EQ(main->stdY, c.stdY);
        EXPECT_EQ(shop().MAX_Y, 100 + c.stdY);
        EXPECT_EQ(shop().MIN_Y, c.minY);
        EXPECT_DOUBLE_EQ(shop().info_bar.y, c.stdY);
        EXPECT_DOUBLE_EQ(shop().menu_bar.y, 760 - c.stdY);
        for (int i = 0; i < 13; ++i)
            EXPECT_DOUBLE_EQ(shop().floorArray[i]->clip()->y, 100 + c.stdY + 500 + 180 * i);
        EXPECT_EQ(text("floorArray[12].num_text"), "B13F");
        // The loading cover on top, the calculating cover just below it.
        size_t n = shop().numChildren();
        EXPECT_EQ(shop().childAt(n - 1), &shop().loading);
        EXPECT_EQ(shop().childAt(n - 2), &shop().culc_mc);
    }
}

TEST_F(ShopTest, OnlyRowsInsideTheVisibleBandAreShown) {
    startShop();
    auto visibleRows = [&] {
        std::vector<int> rows;
        for (int i = 0; i < 13; ++i)
            if (shop().floorArray[i]->clip()->visible) rows.push_back(i);
        return rows;
    };
    // With stdY 0 row 0 stands at 600 and row 1 at 780, already below the top of the menu bar at
    // 760.
    runtime->runFrames(1);
    EXPECT_TRUE(shop().chara_field_mc.visible);
    EXPECT_EQ(visibleRows(), std::vector<int>{0});
    // At the deepest end the last rows meet the menu bar and the main row has gone.
    shop().chara_field_mc.y = shop().MIN_Y;
    // The position was written past the scroller, so relocate has to follow before the frame that
    // decides which rows show. At -2080 row 9 stands at 40 and row 12 at 580, ending at 760 where
    // the menu bar begins.
    shop().yScroll->relocate();
    runtime->runFrames(1);
    EXPECT_FALSE(shop().chara_field_mc.visible);
    EXPECT_EQ(visibleRows(), (std::vector<int>{9, 10, 11, 12}));
    EXPECT_FALSE(shows("back_mc.wall"));
    // Past either end the wall behind the list shows.
    for (double y : {shop().MIN_Y - 40.0, shop().MAX_Y + 40.0}) {
        // Going back to the standard position first keeps the second overshoot from starting at
        // the first one.
        shop().yScroll->setStdPosition();
        shop().chara_field_mc.y = y;
        shop().yScroll->relocate();
        runtime->runFrames(1);
        EXPECT_TRUE(shows("back_mc.wall")) << y;
    }
}

TEST_F(ShopTest, MenuBarSwitchesScreensAndTheOwnButtonDoesNothing) {
    startShop();
    // Drops the sounds made on the way in, so that the lines read next come from the tap alone.
    runtime->audio().takeEvents();
    tap("menu_bar.shop_btn");
    EXPECT_TRUE(audioLines().empty());
    EXPECT_EQ(main->currentScreenName(), "ShopScene");
    tap("info_bar._in.jisha_icon");
    EXPECT_EQ(audioLines(), std::vector<std::string>{"effect ClickSound at 1"});
    // The own-apps panel covers the screen, its page still loading, until its close button.
    rt::Rect close = main->ad_appJisha->close_btn.stageBounds();
    // This button belongs to the panel on Main and not to the screen, so the pointer goes straight
    // to its centre on the stage.
    runtime->pointerDown({close.x + close.w / 2, close.y + close.h / 2});
    runtime->pointerUp({close.x + close.w / 2, close.y + close.h / 2});
    tap("menu_bar.data_btn");
    EXPECT_EQ(main->currentScreenName(), "DataScene");
    enterShop();
    tap("menu_bar.game_btn");
    EXPECT_EQ(main->currentScreenName(), "GameScene");
}

TEST_F(ShopTest, OfflineEarningsOverlayShowsForOneFrameAndIsLogged) {
    start();
    Economy& e = economy();
    e.gameStartFlg = 1;
    e.tutoFlg = 7;
    main->toShop();
    passGate();
    ASSERT_EQ(e.culcFlg, 1);
    EXPECT_TRUE(shop().culc_mc.visible);
    // The cover stays up through this frame and the calculation ends in the next, when culcFlg
    // reaches 3. The extra frames at the end show that the log line is not repeated.
    runtime->runFrames(1);
    EXPECT_TRUE(shop().culc_mc.visible);
    EXPECT_EQ(logCount("計算中表示"), 1);
    runtime->runFrames(1);
    EXPECT_FALSE(shop().culc_mc.visible);
    EXPECT_EQ(e.culcFlg, 3);
    runtime->runFrames(3);
    EXPECT_EQ(logCount("計算中表示"), 1);
}

// The chime depends on feverInfoFlg and the mark does not: a player already told still gets the
// mark, but no second sound. Before the tutorial is done neither appears.
TEST_F(ShopTest, RegularFeverDueInTheShopChimesOnceAndMarksTheFactoryButton) {
    struct Case {
        const char* what;
        int32_t tutoFlg;
        int32_t feverInfoFlg;
        bool chime;
        bool mark;
    };
    const Case cases[] = {
        {"due, not yet told", 7, 0, true, true},
        {"due, told before", 7, 1, false, true},
        {"tutorial not done", 6, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startShop([&](Economy& e) {
            e.tutoFlg = c.tutoFlg;
            e.feverInfoFlg = c.feverInfoFlg;
        });
        Economy& e = economy();
        EXPECT_FALSE(shows("menu_bar.game_btn.info_mark"));
        runtime->audio().takeEvents();
        // Leaves 1000 of the interval to go, so the fever falls due while the frames run and not
        // at once.
        e.lastFeverTime = e.nowTime - Economy::FEVER_KANKAKU_TIME + 1000;
        runtime->runFrames(48);
        int chimes = 0;
        // Adds 1 for each matching line, so other sounds in between do not disturb the count.
        for (const std::string& line : audioLines()) chimes += line == "effect InfoSound at 1";
        EXPECT_EQ(chimes, c.chime ? 1 : 0);
        EXPECT_EQ(shows("menu_bar.game_btn.info_mark"), c.mark);
        EXPECT_EQ(shop().feverStat, c.mark ? 1 : 0);
        if (c.chime) {
            // The flag has to reach the disk, or the chime would come again after a restart.
            const rt::Value* told = onDisk("feverInfoFlg");
            ASSERT_TRUE(told);
            EXPECT_EQ(told->number(), 1);
        }
    }
}

TEST_F(ShopTest, SharedFeverDoesNotMarkTheFactoryButton) {
    // Set before the screen is built, so neither the entry nor the later frames may take it for
    // the regular fever.
    startShop([this](Economy&) { main->snsFeverFlg = 1; });
    runtime->runFrames(24);
    EXPECT_FALSE(shows("menu_bar.game_btn.info_mark"));
}

TEST_F(ShopTest, IdlePopupSilencesTheShopAndItsCloseButtonBringsTheSoundBack) {
    startShop();
    shop().openHouchiPop();
    EXPECT_EQ(shop().houchiPop.stat, 1);
    EXPECT_DOUBLE_EQ(shop().houchi_pop.x, 0);
    EXPECT_DOUBLE_EQ(main->sound.clickSoundTransform->volume, 0);
    tap("houchi_pop.close_btn");
    EXPECT_EQ(shop().houchiPop.stat, 0);
    // A closed popup is parked at x 5000, and opening it brings it to 0.
    EXPECT_DOUBLE_EQ(shop().houchi_pop.x, 5000);
    EXPECT_GT(main->sound.clickSoundTransform->volume, 0);
}

}  // namespace
