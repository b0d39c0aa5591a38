/*
 * Runs the whole game offscreen and checks how its screens, popups and panels share the ad slots.
 * A slot is seen when its page has completed, its screen or popup has started it and nothing holds
 * it paused, so the tests complete the pages first and then watch the views come and go. The
 * own-apps panel, the full-screen ad and the idle popup hide the footer while they are up and
 * bring it back when they leave. Taps, suspensions and counted frames drive the game, and the
 * views' places are compared with the markers they should cover.
 */
#include "CoordFixture.hpp"
#include "factory/FloorBtn.hpp"

namespace {

// Compares edge by edge, so a failure names the edge that is off; the comparison allows for
// floating-point rounding.
void expectRect(const rt::Rect& r, const rt::Rect& expected) {
    EXPECT_DOUBLE_EQ(r.x, expected.x);
    EXPECT_DOUBLE_EQ(r.y, expected.y);
    EXPECT_DOUBLE_EQ(r.w, expected.w);
    EXPECT_DOUBLE_EQ(r.h, expected.h);
}

TEST_F(CoordTest, FactoryScreenShowsItsFooterAndIconAdsOverTheirMarkers) {
    startFactory();
    // The footer and icon 1 load from start-up on; icon 2 from the screen's start.
    EXPECT_TRUE(footer().loading());
    EXPECT_TRUE(view("icon_no=1").loading());
    rt::ScriptedWebView& icon2 = view("icon_no=2");
    // Read before the page completes, while the request is still pending. The width asked for is
    // that of the slot's marker.
    EXPECT_NE(icon2.pendingUrl().find("&width=80&xram="), std::string::npos);
    for (auto* v : {&footer(), &icon2}) {
        EXPECT_FALSE(shows(*v));
        v->complete("広告");
        EXPECT_TRUE(shows(*v));
    }
    expectRect(area(footer()), {0, 860, 640, 100});
    expectRect(area(icon2), Ad::markerRect(scene().icon2, scene()));
    // Pins the marker itself: the comparison above would also pass if marker and ad had moved
    // together.
    EXPECT_DOUBLE_EQ(area(icon2).x, 550);

    // Icon 1 waits at its popup's marker and shows while the floor popup is open.
    rt::ScriptedWebView& icon1 = view("icon_no=1");
    icon1.complete("広告");
    EXPECT_FALSE(shows(icon1));
    tapObject(*scene().floorBtnArray[0]);
    // Stops here if the tap missed the floor button, as the checks below would then say nothing
    // about the ad.
    ASSERT_EQ(scene().floor_pop.stat, 1);
    EXPECT_TRUE(shows(icon1));
    expectRect(area(icon1), {70, 664, 90, 90});
    scene().closeFloorPop();
    EXPECT_FALSE(shows(icon1));
}

TEST_F(CoordTest, FullScreenAdWithinThreeSecondsCoversTheScreenUntilClosed) {
    startFactory(true);
    Zengamen& panel = *main->ad_zengamen;
    footer().complete("広告");
    EXPECT_FALSE(shows(footer()));  // paused while the panel waits
    // The panel is moved rather than hidden: x is 0 while it covers the screen and AWAY otherwise.
    // Until its page arrives it shows the loading sign without its background.
    EXPECT_EQ(panel.x, 0);
    EXPECT_TRUE(panel.loading.visible);
    EXPECT_FALSE(panel.haikei.visible);

    // At 24 frames a second the limit of three seconds is 72 frames. With the two frames of
    // startFactory this makes 50, so the page arrives in time.
    runtime->runFrames(48);  // two seconds
    panelAd().complete("全画面広告");
    EXPECT_EQ(panel.stat, 2);
    EXPECT_TRUE(panel.haikei.visible);
    EXPECT_FALSE(panel.loading.visible);
    EXPECT_TRUE(shows(panelAd()));
    expectRect(area(panelAd()), {80, 235, 480, 400});
    EXPECT_FALSE(shows(footer()));
    // Brings the total to 98 frames, well past the 72 at which a panel still waiting would leave.
    runtime->runFrames(48);  // past the time-out: nothing changes
    EXPECT_EQ(panel.x, 0);

    tapObject(rt::requireChildObject(panel.haikei, "close_btn"));
    EXPECT_EQ(panel.x, Zengamen::AWAY);
    EXPECT_FALSE(shows(panelAd()));
    EXPECT_TRUE(shows(footer()));
}

TEST_F(CoordTest, FullScreenAdPastThreeSecondsLeavesAndTheSlotsResume) {
    startFactory(true);
    Zengamen& panel = *main->ad_zengamen;
    footer().complete("広告");
    // The time-out counts from the gate, two frames before.
    runtime->runFrames(69);
    EXPECT_EQ(panel.x, 0);
    runtime->runFrames(3);
    EXPECT_EQ(panel.x, Zengamen::AWAY);
    EXPECT_EQ(panel.adZengamen.StartFlg, 0);
    // A time-out is not the lasting failure that an error title causes, which sets stat 9.
    EXPECT_NE(panel.stat, 9);
    EXPECT_TRUE(shows(footer()));
    // Its load was stopped with it: a late answer finds nothing to complete.
    EXPECT_FALSE(panelAd().complete("全画面広告"));
    EXPECT_FALSE(shows(panelAd()));
}

TEST_F(CoordTest, FullScreenAdFailsForGoodOnAnErrorTitle) {
    startFactory(true);
    footer().complete("広告");
    // An error title takes the panel away at once, without waiting for the time-out, and gives the
    // footer back.
    panelAd().complete("Not Found");
    EXPECT_EQ(main->ad_zengamen->stat, 9);
    EXPECT_EQ(main->ad_zengamen->x, Zengamen::AWAY);
    EXPECT_TRUE(shows(footer()));
    // After such a failure a new start must not bring the panel in again.
    main->ad_zengamen->_start();
    EXPECT_EQ(main->ad_zengamen->x, Zengamen::AWAY);
}

TEST_F(CoordTest, OwnAppsPanelOpensFromTheIconAndShowsAtOnceTheSecondTime) {
    startFactory();
    footer().complete("広告");
    Appjisha& panel = *main->ad_appJisha;
    auto& icon = rt::requireChildObject(scene().info_bar, "_in.jisha_icon");
    tapObject(icon);
    EXPECT_FALSE(shows(footer()));
    EXPECT_EQ(panel.x, 0);
    EXPECT_TRUE(panel.loading.visible);
    // Searching at position 0 makes this a test of the beginning alone, since the number after
    // xram changes between requests.
    EXPECT_EQ(
        ownApps().pendingUrl().rfind(
            "http://portal.test/prof/index.php?app_id=60&v_no=1.1.0&width=620&height=840&xram=", 0),
        0u);
    ownApps().complete("アプリ");
    EXPECT_FALSE(panel.loading.visible);
    EXPECT_TRUE(shows(ownApps()));
    expectRect(area(ownApps()), {10, 110, 620, 840});

    tapObject(panel.close_btn);
    EXPECT_EQ(panel.x, Appjisha::AWAY);
    EXPECT_FALSE(shows(ownApps()));
    EXPECT_TRUE(shows(footer()));

    // Forgets the first opening's request, so that the empty list at the end proves the second
    // opening reused the loaded page.
    ownApps().takeLoads();
    tapObject(icon);
    EXPECT_TRUE(shows(ownApps()));
    EXPECT_FALSE(panel.loading.visible);
    EXPECT_TRUE(ownApps().takeLoads().empty());
}

// As in a banner slot, only a touch sends a panel's page to the browser.
TEST_F(CoordTest, APanelsPageOpensTheBrowserOnlyForATouch) {
    startFactory();
    tapObject(rt::requireChildObject(scene().info_bar, "_in.jisha_icon"));
    ownApps().complete("アプリ");
    // The panel must have its page before the navigations below can tell a touch from a page
    // leaving by itself.
    ASSERT_EQ(main->ad_appJisha->stat, 2);
    // Both calls use the same address, so the touch flag alone decides whether the browser opens.
    // The view follows the link in neither case.
    EXPECT_FALSE(ownApps().navigate("http://shop.example/app", false));
    EXPECT_TRUE(runtime->browser().takeUrls().empty());
    EXPECT_FALSE(ownApps().navigate("http://shop.example/app", true));
    EXPECT_EQ(runtime->browser().takeUrls(), std::vector<std::string>{"http://shop.example/app"});
    EXPECT_TRUE(shows(ownApps()));
}

TEST_F(CoordTest, OwnAppsPageOfATallScreenIsTallerAndItsCloseButtonInTheCorner) {
    startFactory(false, {640, 1136, "iOS", "iOS", "ja"});
    Appjisha& panel = *main->ad_appJisha;
    EXPECT_EQ(panel.displaynHeight, 1136);
    // The page grows by the display's extra height: 840 + (1136 - 960) = 1016.
    EXPECT_NE(panel.adUrl.find("&width=620&height=1016"), std::string::npos);
    EXPECT_DOUBLE_EQ(panel.close_btn.y, 10 - 88);  // the display's top edge lies at -88
    EXPECT_DOUBLE_EQ(panel.close_btn.x + panel.close_btn.localBounds().w, 630);
    // Opens the panel without the icon: first the slots are paused, then the panel starts.
    main->call_appJisha_start();
    panel._start();
    ownApps().complete("アプリ");
    // The top is 110 - 88 = 22. The bottom is 22 + 1016 = 1038, which leaves 10 units above the
    // display's lower edge at 1048.
    expectRect(area(ownApps()), {10, 22, 620, 1016});
}

TEST_F(CoordTest, FailedOwnAppsPageLeavesTheSlotsPausedAtTheNextTouchUntilAResume) {
    startFactory();
    footer().complete("広告");
    auto& icon = rt::requireChildObject(scene().info_bar, "_in.jisha_icon");
    tapObject(icon);
    // The error title closes the panel by itself, and that closing resumes the footer without a
    // tap on the close button.
    ownApps().complete("Not Found");
    EXPECT_EQ(main->ad_appJisha->stat, 9);
    EXPECT_EQ(main->ad_appJisha->x, Appjisha::AWAY);
    EXPECT_TRUE(shows(footer()));

    tapObject(icon);
    EXPECT_FALSE(shows(footer()));
    EXPECT_EQ(main->ad_appJisha->x, Appjisha::AWAY);
    // The requests have not been taken since the start, so this one entry covers both touches: the
    // second asked for nothing.
    EXPECT_TRUE(ownApps().takeLoads().size() == 1u);  // the first request only
    suspendFor(60);
    runtime->runFrames(2);  // the calculation cycle pauses and resumes all
    EXPECT_TRUE(shows(footer()));
}

TEST_F(CoordTest, ShortSuspensionWithAPanelUpResumesNoSlotUntilItCloses) {
    startFactory();
    footer().complete("広告");
    tapObject(rt::requireChildObject(scene().info_bar, "_in.jisha_icon"));
    ownApps().complete("アプリ");
    // Short enough for the game to carry on where it was: the panel stays open, and the frames
    // after the return must not resume the footer beneath it. The tap on the close button does.
    suspendFor(120);
    runtime->runFrames(3);
    EXPECT_FALSE(shows(footer()));
    EXPECT_TRUE(shows(ownApps()));
    tapObject(main->ad_appJisha->close_btn);
    EXPECT_TRUE(shows(footer()));
}

TEST_F(CoordTest, LongAbsenceClosesAnOpenPanelAndBringsTheFullScreenAd) {
    startFactory();
    footer().complete("広告");
    tapObject(rt::requireChildObject(scene().info_bar, "_in.jisha_icon"));
    ownApps().complete("アプリ");
    // Set after the factory has started, so the full-screen ad does not come at the first start
    // but after the long absence.
    main->so.set("pushFirst", rt::Value(int32_t{1}));
    suspendFor(900);
    // The panel is already away and its slot stopped before the gate is passed; the full-screen ad
    // comes in after it.
    EXPECT_EQ(main->ad_appJisha->x, Appjisha::AWAY);
    EXPECT_EQ(main->ad_appJisha->adZengamen.StartFlg, 0);
    EXPECT_FALSE(shows(ownApps()));
    passGate();
    EXPECT_EQ(main->ad_zengamen->x, 0);
}

TEST_F(CoordTest, IdlePopupShowsTheLargeAdInItsFrameAndOnlyItResumesWhileUp) {
    startFactory();
    footer().complete("広告");
    // One frame more than the idle limit with no touch in between opens the popup.
    runtime->runFrames(Main::HOUCHI_FRAME_MAX + 1);
    auto& pop = scene().houchi_pop;
    ASSERT_TRUE(pop.visible);
    EXPECT_FALSE(shows(footer()));
    // The footer's reload, due at 40 seconds, completes while it is paused.
    EXPECT_TRUE(footer().complete("広告"));
    EXPECT_FALSE(shows(footer()));
    rt::ScriptedWebView& large = view("morunda_600_500");
    auto& waku6 = rt::requireChildObject(pop, "waku6");
    // The frame around the ad follows the page: it stays hidden until the large ad has loaded, so
    // no empty frame is seen.
    EXPECT_FALSE(waku6.visible);
    large.complete("大きな広告");
    EXPECT_TRUE(waku6.visible);
    EXPECT_TRUE(shows(large));
    expectRect(area(large), rt::requireChildObject(pop, "ad_dummy").stageBounds());

    // Away and back, untouched: only the large slot comes back.
    suspendFor(30);
    runtime->runFrames(3);
    EXPECT_TRUE(shows(large));
    EXPECT_TRUE(waku6.visible);
    EXPECT_FALSE(shows(footer()));

    tapObject(rt::requireChildObject(pop, "close_btn"));
    EXPECT_FALSE(waku6.visible);
    EXPECT_FALSE(shows(large));
    EXPECT_TRUE(shows(footer()));
}

TEST_F(CoordTest, LeavingTheFactoryStopsItsSlots) {
    startFactory();
    // Both pages are completed first, so that a hidden view below means a stopped slot and not a
    // missing page.
    footer().complete("広告");
    view("icon_no=2").complete("広告");
    main->toShop();
    // Checked straight after the change of screen and before the next gate is passed, so leaving
    // the factory must itself stop the slots.
    EXPECT_FALSE(shows(footer()));
    EXPECT_FALSE(shows(view("icon_no=2")));
    EXPECT_EQ(main->ad_fotter->StartFlg, 0);
    EXPECT_EQ(main->ad_icon2->StartFlg, 0);
}

}  // namespace

namespace {

TEST_F(CoordTest, OwnAppsCloseButtonWorksWhileThePageStillLoads) {
    startFactory();
    footer().complete("広告");
    tapObject(rt::requireChildObject(scene().info_bar, "_in.jisha_icon"));
    // The page is left incomplete on purpose: the close button has to take the tap while the
    // loading sign is up.
    ASSERT_TRUE(main->ad_appJisha->loading.visible);
    tapObject(main->ad_appJisha->close_btn);
    EXPECT_EQ(main->ad_appJisha->x, Appjisha::AWAY);
    EXPECT_TRUE(shows(footer()));
}

TEST_F(CoordTest, ShopShowsTheFooterAndIcon2WhereTheFactoryPutItAndIcon1InItsItemPopups) {
    startFactory();
    main->toShop();
    passGate();
    runtime->runFrames(2);
    for (auto* v : {&footer(), &view("icon_no=2"), &view("icon_no=1")}) v->complete("広告");
    EXPECT_TRUE(shows(footer()));
    EXPECT_TRUE(shows(view("icon_no=2")));
    // Given as numbers because the factory screen and its marker are no longer the current screen;
    // the slot keeps the rectangle it got there.
    expectRect(area(view("icon_no=2")), {550, 10, 80, 80});  // the factory's icon2 marker
    EXPECT_FALSE(shows(view("icon_no=1")));
    auto& shop = dynamic_cast<ShopScene&>(*main->currentScreen());
    // Opens the popup of the first main item as unlocked and not yet bought, without a tap on its
    // icon.
    shop.openMainItemPop(0, 1, 0);
    EXPECT_TRUE(shows(view("icon_no=1")));
    // The same slot lies at y 664 in the factory's floor popup, so each popup has to place it anew
    // when it opens.
    expectRect(area(view("icon_no=1")), {70, 712, 90, 90});
    shop.closeMainItemPop();
    EXPECT_FALSE(shows(view("icon_no=1")));
}

}  // namespace

namespace {

TEST_F(CoordTest, FeverResultPopupShowsTheRectangleAdInItsFrameAndStopsTheIcons) {
    startFactory();
    rt::ScriptedWebView& icon2 = view("icon_no=2");
    icon2.complete("広告");
    ASSERT_TRUE(shows(icon2));
    // The fever's end places the slot early, so that its page is there when the popup opens.
    scene().resultPop.setAd();
    rt::ScriptedWebView& rect = view("morunda_300_250");
    EXPECT_TRUE(rect.loading());
    rect.complete("広告");
    auto& waku5 = rt::requireChildObject(scene().result_pop, "waku5");
    EXPECT_FALSE(shows(rect));
    EXPECT_FALSE(waku5.visible);

    scene().openResultPop();
    EXPECT_TRUE(shows(rect));
    EXPECT_TRUE(waku5.visible);
    expectRect(area(rect), Ad::markerRect(scene().resultPop.dummy_ad, scene().result_pop));
    EXPECT_DOUBLE_EQ(area(rect).w, 300);
    // Icon 2 makes way while the result popup is up and returns, with the page it already had,
    // when the popup closes.
    EXPECT_FALSE(shows(icon2));

    scene().closeResultPop();
    EXPECT_FALSE(shows(rect));
    EXPECT_FALSE(waku5.visible);
    EXPECT_TRUE(shows(icon2));
}

}  // namespace

namespace {

TEST_F(CoordTest, RecordsScreenShowsItsRectangleAdExceptWhileTheStoryPlays) {
    startFactory();
    main->toData();
    passGate();
    runtime->runFrames(2);
    // Casting to a reference throws if the records screen is not the current one, so the test ends
    // here instead of checking another screen.
    auto& records = dynamic_cast<DataScene&>(*main->currentScreen());
    rt::ScriptedWebView& rect = view("morunda_300_250");
    for (auto* v : {&footer(), &view("icon_no=2"), &rect}) v->complete("広告");
    EXPECT_TRUE(shows(footer()));
    EXPECT_TRUE(shows(view("icon_no=2")));
    ASSERT_TRUE(shows(rect));
    expectRect(area(rect), Ad::markerRect(records.dummy_ad, records));

    // The story hides the loaded ad and its closing shows it again; no second completion is
    // needed.
    records.openOpPop();
    EXPECT_FALSE(shows(rect));
    records.closeOpPop();
    EXPECT_TRUE(shows(rect));

    // Leaving must stop the slot as well as hide it, which the cleared StartFlg shows.
    main->toGame();
    EXPECT_FALSE(shows(rect));
    EXPECT_EQ(main->ad_300_250->StartFlg, 0);
}

}  // namespace
