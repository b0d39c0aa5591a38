// The share offer of the records screen: shown once a fever has been played and no offer
// was taken in the last 12 hours; a share while it shows grants one fever for the factory
// screen and starts the wait at once.
#include "RecordsFixture.hpp"

namespace {

using ShareOfferTest = RecordsTest;

TEST_F(ShareOfferTest, ShowsOnlyAfterAFeverAndMoreThanTwelveHoursAfterTheLastShare) {
    struct Case {
        const char* name;
        int32_t feverTimeNum;
        // The saved lastSnsTime relative to the visit; nullopt: never saved.
        std::optional<double> lastSnsAgo;
        bool offered;
    };
    const Case cases[] = {
        {"no fever played yet", 0, std::nullopt, false},
        {"first visit after the first fever", 1, std::nullopt, true},
        {"shared an hour ago", 5, HOUR_MS, false},
        {"shared exactly 12 hours ago", 5, TWELVE_HOURS_MS, false},
        {"shared just over 12 hours ago", 5, TWELVE_HOURS_MS + 1, true},
        {"no fever played, shared long ago", 0, 10 * TWELVE_HOURS_MS, false},
        // The clock was set back: the offer waits until 12 hours after the saved time.
        {"saved time an hour in the future", 5, -HOUR_MS, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startGame();
        main->economy.feverTimeNum = c.feverTimeNum;
        double visit = runtime->clock().wallMs() + HOUR_MS;
        if (c.lastSnsAgo) main->so.set("lastSnsTime", rt::Value(visit - *c.lastSnsAgo));
        firstVisitAt(visit);
        EXPECT_EQ(offerShows(), c.offered);
        EXPECT_EQ(scene().sns_mc.visible, c.offered);
    }
}

TEST_F(ShareOfferTest, AFutureTimeHoldsTheOfferUntilTwelveHoursAfterIt) {
    startGame();
    main->economy.feverTimeNum = 1;
    double future = runtime->clock().wallMs() + 3 * HOUR_MS;
    main->so.set("lastSnsTime", rt::Value(future));
    showRecords();
    EXPECT_FALSE(offerShows());

    runtime->clock().setWall(future + TWELVE_HOURS_MS - 1000);
    leaveAndComeBack();
    EXPECT_FALSE(offerShows());
    runtime->clock().setWall(future + TWELVE_HOURS_MS + 1000);
    runtime->runFrames(1);
    EXPECT_TRUE(offerShows()) << "the offer comes within the visit once the time has passed";
}

TEST_F(ShareOfferTest, ASharePressGrantsOneFeverAndSavesTheTimeAtOnce) {
    startGame();
    main->economy.feverTimeNum = 1;
    showRecords();
    ASSERT_TRUE(offerShows());
    openedUrls();

    double pressed = runtime->clock().wallMs();
    tap("line_btn._in");
    EXPECT_EQ(openedUrls(), std::vector<std::string>{
                                "http://portal.test/api_v1/line.php?app_id=60&line_ins=0&in_msg="});
    EXPECT_EQ(main->snsFeverFlg, 1);
    EXPECT_EQ(scene().snsFeverStat, 2);
    EXPECT_FALSE(scene().sns_mc.visible);
    EXPECT_EQ(savedLastSnsTime(), pressed);

    // The factory screen takes the fever and clears the flag; a second press in the same
    // visit only opens its page.
    main->snsFeverFlg = 0;
    runtime->clock().addWall(60000);
    tap("tw_btn._in");
    tap("fb_btn._in");
    EXPECT_EQ(openedUrls().size(), 2u);
    EXPECT_EQ(main->snsFeverFlg, 0);
    EXPECT_EQ(savedLastSnsTime(), pressed);

    // Flushed with the press: a launch after a kill still knows the time, not the fever.
    relaunch();
    EXPECT_EQ(main->snsFeverFlg, 0);
    main->economy.feverTimeNum = 1;
    showRecords();
    EXPECT_FALSE(offerShows());
    EXPECT_EQ(scene().lastSnsTime, pressed);
}

TEST_F(ShareOfferTest, ASharePressWithoutTheOfferOnlyOpensThePage) {
    startGame();
    showRecords();
    ASSERT_FALSE(offerShows());
    openedUrls();
    for (const char* button : {"tw_btn._in", "line_btn._in", "fb_btn._in"}) tap(button);
    EXPECT_EQ(openedUrls().size(), 3u);
    EXPECT_EQ(main->snsFeverFlg, 0);
    EXPECT_FALSE(savedLastSnsTime().has_value());
}

TEST_F(ShareOfferTest, AnOfferLeftUnusedComesBackOnTheNextVisit) {
    startGame();
    main->economy.feverTimeNum = 1;
    showRecords();
    ASSERT_TRUE(offerShows());
    leaveAndComeBack();
    EXPECT_TRUE(offerShows());
    EXPECT_FALSE(savedLastSnsTime().has_value());
    EXPECT_EQ(main->snsFeverFlg, 0);
}

TEST_F(ShareOfferTest, AfterAShareTheNextOfferComesTwelveHoursLater) {
    startGame();
    main->economy.feverTimeNum = 1;
    showRecords();
    tap("fb_btn._in");
    ASSERT_EQ(main->snsFeverFlg, 1);
    double pressed = *savedLastSnsTime();

    runtime->clock().setWall(pressed + TWELVE_HOURS_MS - 1000);
    leaveAndComeBack();
    EXPECT_FALSE(offerShows());
    runtime->clock().setWall(pressed + TWELVE_HOURS_MS + 1000);
    leaveAndComeBack();
    EXPECT_TRUE(offerShows());
}

}  // namespace
