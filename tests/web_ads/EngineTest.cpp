/*
 * Starts the game against the portal, lets frames run until the engine has painted an ad slot,
 * then checks the slot's state, the portal's request log or the pixels of a screenshot.
 * startFactory() has to come first, since main, runtime and portal are used right after it.
 * Loading is spread over frames, so the tests wait with runUntil(), and ASSERT ends a test before
 * it builds on a slot that did not appear.
 */
#include "EngineFixture.hpp"

namespace {

// The portal's banner card and the pink of its link button.
constexpr uint32_t CARD = 0xf6e7c8;
constexpr uint32_t LINK = 0xf3a6b5;

TEST_F(EngineTest, FooterAndIconAdsShowThePortalsPagesAndTheirLinksOpenInTheBrowser) {
    startFactory();
    rt::WebView& footer = *main->ad_fotter->webView;
    rt::WebView& icon2 = *main->ad_icon2->webView;
    ASSERT_TRUE(runUntil([&] { return shows(footer) && shows(icon2); }));
    EXPECT_NE(footer.title().find("フッター"), std::string::npos);

    // The screenshot shows the engine's pixels where the footer slot lies.
    runtime->runFrames(6);
    // A stage position; at 640x960 it serves unchanged as the pixel position in the screenshot.
    std::optional<rt::Point> card = findColour(footer, CARD);
    ASSERT_TRUE(card);
    std::string shot = screenshot("ads-factory-640x960.png");
    EXPECT_TRUE(near(pngPixel(shot, int(card->x), int(card->y)), CARD))
        << std::hex << pngPixel(shot, int(card->x), int(card->y));
    // On a stage 960 high this puts the card in the lowest hundred rows.
    EXPECT_GE(card->y, 860);

    std::optional<rt::Point> link = findColour(footer, LINK);
    ASSERT_TRUE(link);
    // Kept to prove that the tap opens the browser and leaves the slot on its own page.
    std::string shown = footer.location();
    tapAt(*link);
    std::vector<std::string> opened;
    ASSERT_TRUE(runUntil([&] {
        for (auto& url : runtime->browser().takeUrls()) opened.push_back(url);
        return !opened.empty();
    }));
    EXPECT_EQ(opened.front(), portal->url("/maker/?from=fotter"));
    // Gives a navigation inside the slot time to show itself before the two checks below.
    runtime->runFrames(24);
    EXPECT_TRUE(shows(footer));
    EXPECT_EQ(footer.location(), shown);
}

TEST_F(EngineTest, APageAnswering404IsHiddenAndAskedForAgainTenSecondsLater) {
    // "*1" lets the rule serve one request: FaultTable::take() erases it then, so the second
    // request gets the real page.
    startFactory({"--fault", "/ad/morunda/morunda_fotter.php=404*1"});
    Ad& slot = *main->ad_fotter;
    ASSERT_TRUE(runUntil([&] { return slot.ngFlg == 1; }));
    EXPECT_FALSE(shows(*slot.webView));
    EXPECT_EQ(portal->requestsTo("/ad/morunda/morunda_fotter.php").size(), 1u);
    // Asked again once the retry period is over, and shown then.
    runtime->runFrames(24 * 8);
    EXPECT_EQ(portal->requestsTo("/ad/morunda/morunda_fotter.php").size(), 1u);
    // At 24 frames a second, 8 seconds have passed without a request and up to 6 more are allowed,
    // which brackets the ten-second retry.
    ASSERT_TRUE(runUntil([&] { return shows(*slot.webView); }, 24 * 6));
    EXPECT_EQ(portal->requestsTo("/ad/morunda/morunda_fotter.php").size(), 2u);
}

// A slot whose page keeps failing lies parked above the stage and asks again every ten seconds:
// out of sight, the engine paints none of those pages.
TEST_F(EngineTest, AHiddenSlotRetryingItsLoadPaintsNothing) {
    // Without a count the rule stays for good, so the retry fails as the first load did.
    startFactory({"--fault", "/ad/morunda/morunda_fotter.php=404"});
    Ad& slot = *main->ad_fotter;
    ASSERT_TRUE(runUntil([&] { return slot.ngFlg == 1; }));
    // A drawn frame tells the views what the window shows.
    screenshot("ads-hidden-footer.png");
    runtime->runFrames(2);
    // No pixels count as version 0, so a first paint would be noticed as well as a repaint.
    auto painted = [&] {
        const rt::WebPixels* px = slot.webView->pixels();
        return px ? px->version : 0;
    };
    // Taken after the first failure and a drawn frame; whatever was painted before that belongs to
    // the baseline.
    uint64_t before = painted();
    ASSERT_TRUE(runUntil(
        [&] { return portal->requestsTo("/ad/morunda/morunda_fotter.php").size() >= 2; }, 24 * 14));
    ASSERT_TRUE(runUntil([&] { return slot.ngFlg == 1; }));
    // A late paint from the second failing page gets another 24 frames to arrive.
    runtime->runFrames(24);
    EXPECT_EQ(painted(), before);
}

TEST_F(EngineTest, FullScreenAdOpensAfterStartUpAndTheSlotsResumeWhenItCloses) {
    startFactory({}, true);
    Zengamen& panel = *main->ad_zengamen;
    ASSERT_TRUE(runUntil([&] { return panel.stat == 2; }, 72));
    EXPECT_TRUE(panel.haikei.visible);
    // Its pixels follow as soon as the page has been laid out at the panel's size.
    EXPECT_TRUE(runUntil([&] { return shows(*panel.adZengamen.webView); }, 24));
    // The footer gives way while the panel is open; the last check waits for its return.
    EXPECT_FALSE(shows(*main->ad_fotter->webView));
    runtime->runFrames(6);
    screenshot("ads-fullscreen.png");

    tapObject(rt::requireChildObject(panel.haikei, "close_btn"));
    EXPECT_EQ(panel.x, Zengamen::AWAY);
    ASSERT_TRUE(runUntil([&] { return shows(*main->ad_fotter->webView); }));
}

TEST_F(EngineTest, IdlePopupAndOwnAppsPanelShowTheirPages) {
    startFactory();
    ASSERT_TRUE(runUntil([&] { return shows(*main->ad_fotter->webView); }));
    // As Main's idle counter does after a minute without a touch.
    main->houchiPopFlg = 1;
    scene().openHouchiPop();
    rt::WebView& large = *main->ad_600_500->webView;
    auto& waku6 = rt::requireChildObject(scene().houchi_pop, "waku6");
    ASSERT_TRUE(runUntil([&] { return shows(large); }));
    EXPECT_TRUE(waku6.visible);
    runtime->runFrames(6);
    screenshot("ads-idle-popup.png");
    // The popup has to be closed before the icon in the info bar is tapped.
    tapObject(rt::requireChildObject(scene().houchi_pop, "close_btn"));
    EXPECT_FALSE(waku6.visible);

    tapObject(rt::requireChildObject(scene().info_bar, "_in.jisha_icon"));
    Appjisha& panel = *main->ad_appJisha;
    ASSERT_TRUE(runUntil([&] { return panel.stat == 2; }));
    runtime->runFrames(6);
    screenshot("ads-own-apps.png");
    tapObject(panel.close_btn);
    ASSERT_TRUE(runUntil([&] { return shows(*main->ad_fotter->webView); }));
}

}  // namespace

namespace {

TEST_F(EngineTest, FooterLiesOnTheBottomEdgeOfATallAndAWideScreen) {
    struct Case {
        rt::DeviceInfo device;
        const char* shot;
    };
    // One screen is taller and one wider in shape than the 640x960 of the first test.
    const Case cases[] = {
        {{640, 1136, "iOS", "iOS", "ja"}, "ads-factory-640x1136.png"},
        {{1600, 900, "Android", "Android", "ja"}, "ads-factory-1600x900.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        startFactory({}, false, c.device);
        rt::WebView& footer = *main->ad_fotter->webView;
        ASSERT_TRUE(runUntil([&] { return shows(footer) && shows(*main->ad_icon2->webView); }));
        rt::Rect expected = Ad::footerRect(c.device.screenWidth, c.device.screenHeight);
        // With no viewport the empty rectangle makes the comparisons fail instead of reading an
        // absent value.
        rt::Rect at = footer.viewport().value_or(rt::Rect{});
        EXPECT_DOUBLE_EQ(at.y, expected.y);
        EXPECT_DOUBLE_EQ(at.w, expected.w);
        // The banner's bottom edge is the visible area's.
        rt::Rect visible = runtime->stage().visibleArea();
        EXPECT_NEAR(at.y + at.h, visible.y + visible.h, 1);
        runtime->runFrames(6);
        std::optional<rt::Point> card = findColour(footer, CARD);
        ASSERT_TRUE(card);
        std::string shot = screenshot(c.shot);
        // The screenshot begins at the visible area's corner, so stage positions are shifted by
        // it: with visible.x at -50, stage x 100 is pixel 150.
        EXPECT_TRUE(near(pngPixel(shot, int(card->x - visible.x), int(card->y - visible.y)), CARD));
        // Ends this game before the next case starts another. GoogleTest calls TearDown() again
        // after the test, so it has to bear a second call.
        TearDown();
    }
}

}  // namespace

namespace {

TEST_F(EngineTest, FeverResultPopupShowsTheRectangleAd) {
    startFactory();
    scene().resultPop.setAd();
    Ad& rect = *main->ad_300_250;
    // The ad is loaded before the popup opens, as the popup is expected to show it.
    ASSERT_TRUE(runUntil([&] { return rect.compFlg == 1; }));
    scene().openResultPop();
    ASSERT_TRUE(runUntil([&] { return shows(*rect.webView); }));
    EXPECT_TRUE(rt::requireChildObject(scene().result_pop, "waku5").visible);
    runtime->runFrames(30);  // the count runs up
    screenshot("ads-fever-result.png");
}

}  // namespace
