// Which marks every icon wears, the NEW badges and their check flags, and the shop button's
// info mark on the other screens.
#include <gtest/gtest.h>

#include <algorithm>

#include "ShopFixture.hpp"

namespace {

// Sets up the economy first and then checks what the player sees of it. Each shop case writes its
// flags and counts through the startShop callback, because the icons are built from that state on
// entry, and then reads the visible flag of each mark by its path under the icon. Entering the
// shop also changes state: a check flag of 1 (due) can turn into 2 (seen), so the badge tests look
// at both the screen and the flags. The last tests cover the mark on the shop button, which
// depends on the same flags but is read on other screens.
struct Marks {
    bool fuka;
    bool lock;
    bool zumi;
};

class ShopMarksTest : public ShopTest {
protected:
    // Floor icons and main icons have children of the same names, so one reader serves the paths
    // of both floorIcon and mainIcon.
    Marks marksOf(const std::string& icon) {
        return {shows(icon + ".fuka_mark"), shows(icon + ".lock_mark"), shows(icon + ".zumi_mark")};
    }
    bool badgeShown(const std::string& icon) { return shows(icon + ".new_mark"); }
};

// Compares field by field, so that a failure names the mark that is wrong.
void expectMarks(const Marks& seen, const Marks& want) {
    EXPECT_EQ(seen.fuka, want.fuka) << "fuka_mark";
    EXPECT_EQ(seen.lock, want.lock) << "lock_mark";
    EXPECT_EQ(seen.zumi, want.zumi) << "zumi_mark";
}

// Case f is laid out on floor f, so a single visit covers all five. Item 1 is locked at 1 device
// and free at 20; item 2 is still locked at 99 and free at 100. A bought item shows zumi_mark
// alone.
TEST_F(ShopMarksTest, FloorItemMarksFollowOpenFloorDeviceCountAndBoughtFlag) {
    struct Case {
        int32_t devices;  // 0: the floor is closed
        std::array<int32_t, 3> bought;
        std::array<Marks, 3> want;
        // The floor's own fuka_mark, which lies over the row and is separate from the marks of its
        // three icons.
        bool rowCover;
    };
    const Case cases[] = {
        // A closed floor: covered, every icon unavailable, items 1 and 2 locked.
        {0, {0, 0, 0}, {{{true, false, false}, {true, true, false}, {true, true, false}}}, true},
        {1,
         {0, 0, 0},
         {{{false, false, false}, {false, true, false}, {false, true, false}}},
         false},
        // Item 1 unlocks by the device count alone, item 0 unbought.
        {20,
         {0, 0, 0},
         {{{false, false, false}, {false, false, false}, {false, true, false}}},
         false},
        {99,
         {1, 1, 0},
         {{{false, false, true}, {false, false, true}, {false, true, false}}},
         false},
        {100,
         {0, 0, 1},
         {{{false, false, false}, {false, false, false}, {false, false, true}}},
         false},
    };
    startShop([&](Economy& e) {
        for (int f = 0; f < 5; ++f) {
            const Case& c = cases[f];
            // A count of 0 skips openFloor, which would otherwise set the open flag as well.
            if (c.devices > 0) openFloor(e, f, c.devices);
            for (int j = 0; j < 3; ++j) SaveArray::set(e.floorItemBuyFlgArray, f, j, c.bought[j]);
        }
    });
    for (int f = 0; f < 5; ++f) {
        const Case& c = cases[f];
        SCOPED_TRACE(c.devices);
        EXPECT_EQ(shop().floorArray[f]->fuka_mark.visible, c.rowCover);
        for (int j = 0; j < 3; ++j) {
            SCOPED_TRACE(j);
            expectMarks(marksOf(floorIcon(f, j)), c.want[j]);
            // The rule behind the lock has to agree with the mark on screen. On the closed floor
            // item 0 still counts as unlocked: it is unavailable, but wears no lock.
            EXPECT_EQ(shop().isUnlockItem(f, j), !c.want[j].lock);
        }
    }
}

// A main item is judged by its own bought flag first, then by its predecessor, then by the tap
// count. With item 0 bought, item 1 is locked at 499 taps and free at 500. At 0 taps the items
// behind an unbought one wear fuka_mark without a lock.
TEST_F(ShopMarksTest, MainItemMarksFollowPredecessorAndTapCount) {
    struct Case {
        std::array<int32_t, 4> bought;
        int32_t taps;
        std::array<Marks, 4> want;
    };
    // A main icon wears at most one mark, unlike the items of a closed floor, which can show
    // fuka_mark and lock_mark together.
    constexpr Marks FUKA{true, false, false};
    constexpr Marks LOCK{false, true, false};
    constexpr Marks OPEN{false, false, false};
    constexpr Marks ZUMI{false, false, true};
    const Case cases[] = {
        {{0, 0, 0, 0}, 0, {LOCK, FUKA, FUKA, FUKA}},
        // However many taps, an item behind an unbought one stays unavailable.
        {{0, 0, 0, 0}, 5000, {OPEN, FUKA, FUKA, FUKA}},
        {{1, 0, 0, 0}, 499, {ZUMI, LOCK, FUKA, FUKA}},
        {{1, 0, 0, 0}, 500, {ZUMI, OPEN, FUKA, FUKA}},
        {{1, 1, 0, 0}, 1199, {ZUMI, ZUMI, LOCK, FUKA}},
        {{1, 1, 1, 0}, 2000, {ZUMI, ZUMI, ZUMI, OPEN}},
        // Bought out of order (an old save): the bought one is marked, the next stays away.
        {{0, 1, 0, 0}, 3000, {OPEN, ZUMI, OPEN, FUKA}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taps);
        // The shop is started again for each case, because the flags have to be in place before
        // the icons are built.
        startShop([&](Economy& e) {
            e.tapCount = c.taps;
            for (int i = 0; i < 4; ++i) SaveArray::set(e.mainItemBuyFlgArray, i, c.bought[i]);
        });
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            expectMarks(marksOf(mainIcon(i)), c.want[i]);
        }
    }
}

// A due flag gives the badge and becomes 2 during the same entry, so a flag already at 2 gives no
// badge. A main item takes part only once its predecessor is bought; until then its flag stays 1
// and the notice is not lost.
TEST_F(ShopMarksTest, DueItemsAreSeenOnEntryAndWearTheBadgeOnlyOnThatVisit) {
    struct Case {
        const char* what;
        int32_t floorFlag;
        int32_t mainFlag1;
        int32_t main0Bought;
        bool floorBadge;
        bool mainBadge;
        int32_t floorAfter;
        int32_t mainAfter;
    };
    const Case cases[] = {
        {"nothing due", 0, 0, 0, false, false, 0, 0},
        {"due: seen now", 1, 1, 1, true, true, 2, 2},
        {"already seen", 2, 2, 1, false, false, 2, 2},
        // Behind an unbought predecessor the main item waits, still due.
        {"main behind unbought", 1, 1, 0, true, false, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startShop([&](Economy& e) {
            // 30 devices are past the 20 that item 1 needs, so its lock plays no part here.
            openFloor(e, 4, 30);
            SaveArray::set(e.floorItemCheckFlgArray, 4, 1, c.floorFlag);
            SaveArray::set(e.mainItemCheckFlgArray, 1, c.mainFlag1);
            SaveArray::set(e.mainItemBuyFlgArray, 0, c.main0Bought);
        });
        EXPECT_EQ(badgeShown(floorIcon(4, 1)), c.floorBadge);
        EXPECT_EQ(badgeShown(mainIcon(1)), c.mainBadge);
        // Item 0 of the same floor has no due flag, so the badge must not spread to its neighbour.
        EXPECT_FALSE(badgeShown(floorIcon(4, 0)));
        // onDisk waits for pending writes and opens a new store, so this shows that entry saved
        // the flag and did not just change it in memory.
        EXPECT_EQ(SaveArray::get(onDisk("floorItemCheckFlgArray")->array(), 4, 1), c.floorAfter);
        EXPECT_EQ(SaveArray::get(onDisk("mainItemCheckFlgArray")->array(), 1), c.mainAfter);
    }
}

TEST_F(ShopMarksTest, WaitingMainItemShowsItsBadgeOnTheVisitAfterItsPredecessorIsBought) {
    startShop([](Economy& e) {
        // The money equals the amount passed to buyMainItem below, and 600 taps are past the 500
        // of item 1, so only the unbought item 0 holds item 1 back.
        e.money = 5000;
        e.tapCount = 600;
        SaveArray::set(e.mainItemCheckFlgArray, 1, 1);
    });
    EXPECT_FALSE(badgeShown(mainIcon(1)));
    // The rest of the test means nothing without the purchase, so a refusal ends it here.
    ASSERT_TRUE(shop().buyMainItem(0, 5000));
    shop().reloadItemIcon();
    // Reachable at once, its badge waits for the next visit.
    EXPECT_FALSE(shows(mainIcon(1) + ".fuka_mark"));
    EXPECT_FALSE(badgeShown(mainIcon(1)));
    // Leaving and coming back makes a new visit. The flag was still 1, so this entry shows the
    // badge and sets it to 2, and the visit after that shows none.
    main->toGame();
    enterShop();
    EXPECT_TRUE(badgeShown(mainIcon(1)));
    EXPECT_EQ(SaveArray::get(economy().mainItemCheckFlgArray, 1), 2);
    main->toGame();
    enterShop();
    EXPECT_FALSE(badgeShown(mainIcon(1)));
}

// The loop runs over the 11 frames 2 to 12. The 26 samples hold two full rounds and four frames
// more, so frame 2 is counted twice as long as it is not among those four.
TEST_F(ShopMarksTest, BadgeLoopsFromItsSecondFrameAndTakesNoTouch) {
    startShop([](Economy& e) {
        openFloor(e, 0, 1);
        SaveArray::set(e.floorItemCheckFlgArray, 0, 0, 1);
    });
    auto& badge = screenChild<rt::Clip>(floorIcon(0, 0) + ".new_mark");
    auto& idle = screenChild<rt::Clip>(floorIcon(0, 1) + ".new_mark");
    // Reaching frame 13 jumps straight back to frame 2: the loop never rests on 1 or 13.
    std::vector<int32_t> frames;
    for (int i = 0; i < 26; ++i) {
        runtime->runFrames(1);
        frames.push_back(badge.currentFrame());
        EXPECT_TRUE(badge.visible);
    }
    EXPECT_EQ(*std::min_element(frames.begin(), frames.end()), 2);
    EXPECT_EQ(*std::max_element(frames.begin(), frames.end()), 12);
    EXPECT_EQ(std::count(frames.begin(), frames.end(), 2), 2);
    EXPECT_FALSE(badge.mouseEnabled);
    // The badge of an item that is not due stays hidden on its first frame while the other one
    // plays.
    EXPECT_EQ(idle.currentFrame(), 1);
    EXPECT_FALSE(idle.visible);
}

// A due floor item is enough for the mark, while a due main item counts only if its predecessor is
// bought; item 0 has none. Flags at 2 raise nothing.
TEST_F(ShopMarksTest, ShopButtonMarkOnTheOtherScreensByTheNoticeRule) {
    struct Case {
        const char* what;
        int32_t floorFlag;
        int32_t main0Flag;
        int32_t main1Flag;
        int32_t main0Bought;
        bool mark;
    };
    const Case cases[] = {
        {"none due", 0, 0, 0, 0, false},
        {"floor item due", 1, 0, 0, 0, true},
        {"floor item seen", 2, 0, 0, 0, false},
        {"main item 0 due", 0, 1, 0, 0, true},
        {"main item 1 due behind unbought", 0, 2, 1, 0, false},
        {"main item 1 due, 0 bought", 0, 2, 1, 1, true},
    };
    // Both screens go through the same cases, as the rule must not differ between them.
    for (void (Main::*screen)() : {&Main::toGame, &Main::toData}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // The game is started without visiting the shop, since entry there would turn the due
            // flags into 2 before the button is looked at.
            start();
            Economy& e = economy();
            e.gameStartFlg = 1;
            e.tutoFlg = 7;
            SaveArray::set(e.floorItemCheckFlgArray, 7, 2, c.floorFlag);
            SaveArray::set(e.mainItemCheckFlgArray, 0, c.main0Flag);
            SaveArray::set(e.mainItemCheckFlgArray, 1, c.main1Flag);
            SaveArray::set(e.mainItemBuyFlgArray, 0, c.main0Bought);
            (main.get()->*screen)();
            passGate();
            runtime->runFrames(3);
            EXPECT_EQ(shows("menu_bar.shop_btn.info_mark"), c.mark) << main->currentScreenName();
            // Decided once, the mark stays for the life of the screen.
            SaveArray::set(e.floorItemCheckFlgArray, 7, 2, 2);
            SaveArray::set(e.mainItemCheckFlgArray, 0, 2);
            SaveArray::set(e.mainItemCheckFlgArray, 1, 2);
            runtime->runFrames(1);
            EXPECT_EQ(shows("menu_bar.shop_btn.info_mark"), c.mark);
        }
    }
}

TEST_F(ShopMarksTest, ShopNeverMarksItsOwnButton) {
    // Main item 1 stays due behind its unbought predecessor: the other screens' rule is off,
    // and the shop's own button carries no mark whatever the flags.
    startShop([](Economy& e) {
        SaveArray::set(e.mainItemCheckFlgArray, 1, 1);
        SaveArray::set(e.floorItemCheckFlgArray, 0, 0, 1);
    });
    // Entry has already turned this flag into 2, so it is made due again with the screen up. On
    // the other screens it would raise the mark.
    SaveArray::set(economy().floorItemCheckFlgArray, 0, 0, 1);
    runtime->runFrames(5);
    EXPECT_FALSE(shows("menu_bar.shop_btn.info_mark"));
}

}  // namespace
