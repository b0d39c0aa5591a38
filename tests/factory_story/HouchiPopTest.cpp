/*
 * Checks the life of the idle popup against a recording host: opening it stops the other ad slots,
 * starts the large one and silences the sound, and its close button undoes this in a fixed order.
 * houchiHost.calls holds the host calls in sequence, so tests clear it after opening to see just
 * what the next step causes.
 */
#include <gtest/gtest.h>

#include "StoryFixture.hpp"

namespace {

using Calls = std::vector<std::string>;

class HouchiPopTest : public StoryFixture {};

TEST_F(HouchiPopTest, NewPopupIsHiddenAndClosedWithItsFrameHidden) {
    auto pop = makeHouchiPop();
    EXPECT_EQ(pop->stat, 0);
    EXPECT_FALSE(pop->mc.visible);
    EXPECT_FALSE(pop->waku6.visible);
    EXPECT_FALSE(pop->waku6.mouseEnabled);
    EXPECT_TRUE(houchiHost.calls.empty());
}

TEST_F(HouchiPopTest, ScreenOpensItSilencedWithTheLargeSlotOverTheMarker) {
    auto pop = makeHouchiPop();
    pop->openOnScreen();
    EXPECT_EQ(houchiHost.calls, (Calls{"chudanAd", "startLargeAd", "soundOff"}));
    EXPECT_EQ(pop->stat, 1);
    EXPECT_TRUE(pop->mc.visible);
    EXPECT_DOUBLE_EQ(pop->mc.x, 0);
    EXPECT_DOUBLE_EQ(pop->mc.y, 0);
    // The host must get the marker's rectangle as it lies on the stage, since the slot is placed
    // there and not inside the popup's clip.
    const rt::Rect marker = pop->ad_dummy.stageBounds();
    EXPECT_DOUBLE_EQ(houchiHost.adArea.x, marker.x);
    EXPECT_DOUBLE_EQ(houchiHost.adArea.y, marker.y);
    EXPECT_DOUBLE_EQ(houchiHost.adArea.w, marker.w);
    EXPECT_DOUBLE_EQ(houchiHost.adArea.h, marker.h);
    EXPECT_GT(marker.w, 0);
    EXPECT_GT(marker.h, 0);
    EXPECT_EQ(houchiHost.adReload, HouchiPop::AD_RELOAD_SECONDS);
    // The slot lies on the stage, inside the popup's card and above its close button.
    EXPECT_GE(marker.x, 0);
    EXPECT_LE(marker.x + marker.w, 640);
    EXPECT_LT(marker.y + marker.h, pop->close_btn.stageBounds().y);
}

TEST_F(HouchiPopTest, CloseButtonClosesAndBringsSlotsAndSoundBack) {
    auto pop = makeHouchiPop();
    pop->openOnScreen();
    houchiHost.calls.clear();
    tap(pop->close_btn);
    EXPECT_EQ(houchiHost.calls,
              (Calls{"click", "closeHouchiPop", "stopLargeAd", "activeAd", "soundOn"}));
    EXPECT_EQ(pop->stat, 0);
    EXPECT_FALSE(pop->mc.visible);
    EXPECT_DOUBLE_EQ(pop->mc.x, HouchiPop::CLOSED_X);
    // Closed, its button is gone with it.
    houchiHost.calls.clear();
    // A fixed stage point is used because the closed popup has moved to CLOSED_X and its button's
    // centre with it.
    tapAt({320, 818});
    EXPECT_TRUE(houchiHost.calls.empty());
}

TEST_F(HouchiPopTest, TouchesElsewhereOnThePopupDoNotCloseIt) {
    auto pop = makeHouchiPop();
    pop->openOnScreen();
    houchiHost.calls.clear();
    for (rt::Point p : {rt::Point{320, 400}, rt::Point{20, 40}, rt::Point{600, 940}}) tapAt(p);
    EXPECT_TRUE(houchiHost.calls.empty());
    EXPECT_EQ(pop->stat, 1);
}

TEST_F(HouchiPopTest, OpeningAgainOverItselfRestartsTheSlotWithOneHandler) {
    auto pop = makeHouchiPop();
    pop->openOnScreen();
    pop->openOnScreen();
    EXPECT_EQ(houchiHost.calls, (Calls{"chudanAd", "startLargeAd", "soundOff", "chudanAd",
                                       "startLargeAd", "soundOff"}));
    houchiHost.calls.clear();
    // A handler left over from the first opening would show up here as repeated calls.
    tap(pop->close_btn);
    EXPECT_EQ(houchiHost.calls,
              (Calls{"click", "closeHouchiPop", "stopLargeAd", "activeAd", "soundOn"}));
}

TEST_F(HouchiPopTest, RemovingTheScreenClosesItAndStopsTheSlot) {
    auto pop = makeHouchiPop();
    pop->openOnScreen();
    houchiHost.calls.clear();
    pop->_remove();
    // Unlike the close button, removal neither restores the other slots nor turns the sound on; it
    // just stops the large slot.
    EXPECT_EQ(houchiHost.calls, (Calls{"stopLargeAd"}));
    EXPECT_EQ(pop->stat, 0);
    EXPECT_FALSE(pop->mc.visible);
}

}  // namespace
