/*
 * Drives a single banner slot through its life against a scripted page view: placing, starting,
 * loading, failing, reloading, pausing, stopping and link handling. A test completes or fails each
 * load by hand and advances the slot's time with seconds(), then reads what the owner was told:
 * "OK4" when the ad can be seen, "NG4" when it cannot. The take calls hand over what was recorded
 * and forget it, so an expectation covers just the events since the previous take. A leftover
 * entry would therefore fail a later check, not the step that caused it.
 */
#include <string>

#include "SlotFixture.hpp"

namespace {

class AdTest : public SlotFixture {};

TEST_F(AdTest, SlotStartedBeforeItsFirstLoadShowsWhenTheLoadCompletes) {
    auto ad = makeAd();
    ad->_set(0, 860, 640, 100, 40);
    Calls loads = view->takeLoads();
    // Fatal on a mismatch, because loads[0] is read right below.
    ASSERT_EQ(loads.size(), 1u);
    // A fresh cache-buster from 1 to 1000 on every request.
    std::string prefix = std::string(URL) + "&xram=";
    ASSERT_EQ(loads[0].rfind(prefix, 0), 0u);
    int buster = std::stoi(loads[0].substr(prefix.size()));
    EXPECT_GE(buster, 1);
    EXPECT_LE(buster, 1000);
    EXPECT_EQ(ad->adUrl_ram, loads[0]);

    // Starting during the load neither shows the slot nor reports anything; the completion does
    // both.
    ad->_start();
    EXPECT_FALSE(shown(*ad));
    EXPECT_TRUE(owner.take().empty());
    EXPECT_TRUE(view->takeLoads().empty());  // the load under way is left to finish
    view->complete("ad");
    EXPECT_TRUE(shown(*ad));
    EXPECT_EQ(owner.take(), Calls{"OK4"});
}

TEST_F(AdTest, SlotPausedWhileLoadingStaysHiddenUntilResumed) {
    auto ad = makeAd();
    ad->_set(0, 860, 640, 100, 40);
    ad->_start();
    // A pause reports NG at once, and a page that arrives during the pause reports NG again. The
    // page is kept all the same: _onActive shows it without a second completion.
    ad->_chudan();
    EXPECT_EQ(owner.take(), Calls{"NG4"});
    view->complete("ad");
    EXPECT_FALSE(shown(*ad));
    EXPECT_EQ(owner.take(), Calls{"NG4"});
    ad->_onActive();
    EXPECT_TRUE(shown(*ad));
    EXPECT_EQ(owner.take(), Calls{"OK4"});
}

TEST_F(AdTest, ErrorTitlesFailTheSlotAndAStartedSlotRetriesTenSecondsLater) {
    struct Case {
        std::string title;
        bool failed;
    };
    // A missing title counts as a failure like the error marks do. "Page Not Here" shows that a
    // mark may stand in the middle of a title, not just at its start.
    const Case cases[] = {
        {"", true},
        {"404 Not Found", true},
        {"Not here", true},
        {"Page Not Here", true},
        {"ページが見つかりません", true},
        {"エラー404", true},
        {"チョコの広告", false},
        {"not found", false},  // the marks are matched as written
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        auto ad = makeAd();
        ad->_set(0, 860, 640, 100, 40);
        ad->_start();
        view->complete(c.title);
        EXPECT_EQ(shown(*ad), !c.failed);
        EXPECT_EQ(owner.take(), Calls{c.failed ? "NG4" : "OK4"});
        EXPECT_EQ(ad->ngFlg, c.failed ? 1 : 0);
        // Drops the first request, so the counts below see retries alone. A failed slot asks again
        // at the tenth second; a good one waits for its 40 second period and asks for nothing
        // here.
        view->takeLoads();
        seconds(9);
        EXPECT_TRUE(view->takeLoads().empty());
        seconds(1);
        EXPECT_EQ(view->takeLoads().size(), c.failed ? 1u : 0u);
    }
}

TEST_F(AdTest, FailedLoadsHideTheSlotAndALateCompletionOnlyHides) {
    // An address of this scheme fails while the slot is being placed, before any completion or
    // error from the view.
    auto refused = makeAd("ftp://portal.test/ad?x=1");
    refused->_set(0, 0, 100, 100, 40);
    EXPECT_EQ(owner.take(), Calls{"NG4"});
    EXPECT_EQ(refused->ngFlg, 1);

    auto ad = loadedAd(true);
    // Forty seconds bring the periodic reload, so that there is a load under way to fail.
    seconds(40);
    view->fail("connection refused");
    EXPECT_FALSE(shown(*ad));
    EXPECT_EQ(owner.take(), Calls{"NG4"});
    // An engine that reports completion after the error: no second report, still hidden.
    ad->webView->onComplete();
    EXPECT_FALSE(shown(*ad));
    EXPECT_TRUE(owner.take().empty());
}

TEST_F(AdTest, StartedSlotReloadsOnItsPeriodAndKeepsThePageShownMeanwhile) {
    auto ad = loadedAd(true);
    // One second short of the period: the request must come with the fortieth second, not before.
    seconds(39);
    EXPECT_TRUE(view->takeLoads().empty());
    seconds(1);
    EXPECT_EQ(view->takeLoads().size(), 1u);
    // The old page stays up during the reload and the owner hears nothing. The new page's
    // completion reports OK again although the slot was never hidden.
    EXPECT_TRUE(shown(*ad));
    EXPECT_TRUE(owner.take().empty());
    view->complete("ad");
    EXPECT_EQ(owner.take(), Calls{"OK4"});
}

TEST_F(AdTest, StoppedSlotKeepsCountingAndIsReloadedWhenPlacedAfterItsPeriod) {
    auto ad = loadedAd(true);
    ad->_stop();
    EXPECT_FALSE(shown(*ad));
    EXPECT_EQ(owner.take(), Calls{"NG4"});
    // A stopped slot counts past its period of 40 without asking for a page. The age matters at
    // the next placement: _setOnly just moves the slot, while _set at a count of 45 requests a new
    // page.
    seconds(45);
    EXPECT_TRUE(view->takeLoads().empty());
    EXPECT_EQ(ad->timerCnt, 45);
    ad->_setOnly(0, 700, 640, 100, 40);
    EXPECT_TRUE(view->takeLoads().empty());
    ad->_set(0, 700, 640, 100, 40);
    EXPECT_EQ(view->takeLoads().size(), 1u);

    // Placed again within the period: no new request.
    auto fresh = loadedAd(true);
    fresh->_stop();
    // Ten seconds are within the period of 40, so _set keeps the page it has.
    seconds(10);
    fresh->_set(0, 700, 640, 100, 40);
    EXPECT_TRUE(view->takeLoads().empty());
}

TEST_F(AdTest, SuspendedApplicationStopsTheCount) {
    auto ad = loadedAd(true);
    owner.suspended = true;
    // None of these 100 seconds count, so the reload takes the full 40 seconds after the
    // application is back.
    seconds(100);
    EXPECT_EQ(ad->timerCnt, 0);
    EXPECT_TRUE(view->takeLoads().empty());
    owner.suspended = false;
    seconds(40);
    EXPECT_EQ(view->takeLoads().size(), 1u);
}

TEST_F(AdTest, PausedSlotDoesNotCountAndResumesItsTimer) {
    auto ad = loadedAd(true);
    // Unlike a stop, a pause switches the timer off: 60 seconds leave the count at 0, and the
    // reload comes 40 seconds after the resume.
    ad->_chudan();
    seconds(60);
    EXPECT_EQ(ad->timerFlg, 0);
    EXPECT_EQ(ad->timerCnt, 0);
    ad->_onActive();
    EXPECT_EQ(ad->timerFlg, 1);
    seconds(40);
    EXPECT_EQ(view->takeLoads().size(), 1u);
}

TEST_F(AdTest, LinksOfALoadedPageOpenInTheBrowserWhileTheNetworkStaysInside) {
    struct Case {
        std::string link;
        bool followed;
    };
    const Case cases[] = {
        {"http://shop.example/choco", false},
        {"https://adnet.test/click?id=3", true},  // the network's own redirect
        {"https://www.adnet.test/", false},       // its home page leaves
        {"http://www.adnet.test/about", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        auto ad = loadedAd(true);
        // The result of navigate tells whether the view follows the link itself. Each link must
        // end in one place: followed inside with nothing sent out, or refused and handed to the
        // browser.
        EXPECT_EQ(view->navigate(c.link), c.followed);
        EXPECT_EQ(browser.takeUrls(), c.followed ? Calls{} : Calls{c.link});
        EXPECT_TRUE(shown(*ad));
        EXPECT_TRUE(owner.take().empty());
    }
}

// A page leaving by itself (a timer, a refresh, a form or click of its own) opens nothing,
// however often it tries, and the ad stays; the network's own pages still follow inside.
TEST_F(AdTest, ALoadedPageLeavingWithoutATouchStaysInPlace) {
    auto ad = loadedAd(true);
    // The second argument says whether a touch caused the navigation. The same address is tried
    // later with a touch, so the touch alone makes the difference.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(view->navigate("http://shop.example/choco", false));
    EXPECT_FALSE(view->navigate("http://user:pw@shop.example/", false));
    EXPECT_TRUE(browser.takeUrls().empty());
    EXPECT_TRUE(shown(*ad));
    EXPECT_TRUE(owner.take().empty());
    // A touch after all that still opens its link.
    EXPECT_FALSE(view->navigate("http://shop.example/choco", true));
    EXPECT_EQ(browser.takeUrls(), Calls{"http://shop.example/choco"});
    EXPECT_TRUE(view->navigate("https://adnet.test/click?id=3", false));
}

TEST_F(AdTest, NavigationWhileAReloadRunsStaysInsideTheView) {
    auto ad = loadedAd(true);
    // Starts the periodic reload. While a load runs, the view follows an address that a loaded
    // page would be refused.
    seconds(40);
    EXPECT_TRUE(view->loading());
    EXPECT_TRUE(view->navigate("http://shop.example/choco", false));
    EXPECT_TRUE(browser.takeUrls().empty());

    // Nor does a view that has never loaded send anything out.
    auto other = makeAd();
    other->_set(0, 0, 100, 100, 40);
    EXPECT_TRUE(view->navigate("http://shop.example/x"));
    EXPECT_TRUE(browser.takeUrls().empty());
}

TEST_F(AdTest, FooterSpansTheBottomEdgeOfEveryScreenShape) {
    struct Case {
        int w, h;
        rt::Rect expected;
    };
    // The stage of 640 by 960 is scaled to fit and centred, and the footer takes the full visible
    // width at the bottom. For 1920x1080 the scale is 1080 / 960 = 1.125, the width 1920 / 1.125 =
    // 1706.67, cut to 1706, and the left edge -(1706 - 640) / 2 = -533.
    const Case cases[] = {
        {640, 960, {0, 860, 640, 100}},
        {640, 1136, {0, 948, 640, 100}},     // 88 below the stage
        {1080, 1920, {0, 948, 640, 100}},    // 1137 tall: (1137 - 960) / 2 = 88
        {1536, 2048, {-40, 860, 720, 100}},  // 720 wide
        {1920, 1080, {-533, 860, 1706, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        rt::Rect r = Ad::footerRect(c.w, c.h);
        EXPECT_DOUBLE_EQ(r.x, c.expected.x);
        EXPECT_DOUBLE_EQ(r.y, c.expected.y);
        EXPECT_DOUBLE_EQ(r.w, c.expected.w);
        EXPECT_DOUBLE_EQ(r.h, c.expected.h);
    }
    device = {640, 1136, "iOS", "iOS", "ja"};
    auto ad = makeAd();
    // Places the footer from the device's size and requests its page in one call; the argument
    // becomes the reload period.
    ad->_setDisplayFotter(40);
    EXPECT_EQ(ad->adY, 948);
    EXPECT_EQ(ad->reload_sec, 40);
    EXPECT_EQ(view->takeLoads().size(), 1u);
}

}  // namespace
