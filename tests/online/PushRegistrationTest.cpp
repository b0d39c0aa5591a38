// Push registration: the environment from the descriptor, the one-minute guard, the request
// to the push server, and what its answer does to the next factory-screen start.
#include <fstream>

#include "OnlineFixture.hpp"
#include "online/PushRegistrationIOS.hpp"
#include "runtime/notify/LocalNotifier.hpp"

namespace {

// Checks push registration at three levels: the descriptor search as a plain function, the
// component on its own, and Main over several launches. A launch asks for a token, sends it to the
// portal and stores the outcome in pushYes and pushComp, which later launches read from the kept
// save folder. Network answers arrive in real time, so the tests call settle() before they look at
// stored values, the log or the portal's requests.
constexpr const char* REGIST = "/APN/regist.php";

TEST(PushEnvironment, FoundInTheDescriptorText) {
    struct Case {
        const char* name;
        const char* descriptor;
        std::optional<std::string> apnDiv;
    };
    // An active production entry wins over development, and blanks are dropped even inside the
    // word, so "\tpro duction\r\n" reads as production. With two commented production entries the
    // first comment is removed and the second still matches, which gives production; a lone
    // commented entry leaves nothing and gives nullopt.
    const Case cases[] = {
        {"production commented out",
         "<key>aps-environment</key>\n  <!--<string>production</string>-->\n"
         "  <string>development</string>",
         "development"},
        {"development commented out",
         "<!--<string>development</string>-->\n<string>production</string>", "production"},
        {"both active", "<string>development</string><string>production</string>", "production"},
        {"neither", "<key>aps-environment</key>", std::nullopt},
        {"only a commented entry", "<!-- <string>production</string> -->", std::nullopt},
        {"blanks inside the entry", "<string>\tpro duction\r\n</string>", "production"},
        {"ideographic space", "<string>\u3000development</string>", "development"},
        {"only the first comment is taken out",
         "<!--<string>production</string>--><!--<string>production</string>-->", "production"},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PushRegistrationIOS::findApnDiv(c.descriptor), c.apnDiv) << c.name;
}

TEST(PushEnvironment, ShippedDescriptorIsDevelopment) {
    std::ifstream in(MORUNDA_SHIPPED_DESCRIPTOR);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty());
    // Production wins when both entries are active, so the development result below depends on
    // this entry staying in a comment, and on that comment being the first in the text.
    EXPECT_NE(text.find("<!--<string>production</string>-->"), std::string::npos);
    EXPECT_EQ(PushRegistrationIOS::findApnDiv(text), "development");
}

// The component on its own, on the offscreen platform with the real network.
class PushComponentTest : public OnlineTest {
protected:
    // Each test gets its own portal, so request counts start at zero. As a fixture member it
    // outlives TearDown, which still waits for answers from it.
    PortalProcess portal;

    // startGame comes first because the component is built from the new Main's store and the new
    // runtime's platform. The device is an Android phone, on which Main does not register by
    // itself, so the requests counted here come from this component.
    void startPlatform(Answer answer) {
        startGame(androidPhone(), portal.host(), answer);
        push = std::make_unique<PushRegistrationIOS>("tz-morunda", "1", portal.host(), main->so,
                                                     runtime->platform());
    }
    // Order matters: outstanding callbacks run while the component still exists, then it goes, and
    // the base class ends the game it was built on. settle() uses the runtime, hence the check.
    void TearDown() override {
        if (runtime) settle();
        push.reset();
        OnlineTest::TearDown();
    }
    // Moves the wall clock alone, in milliseconds, so a minute passes without waiting or running
    // frames.
    void advanceWallSeconds(double s) { runtime->clock().addWall(s * 1000); }

    std::unique_ptr<PushRegistrationIOS> push;
};

// The limit is inclusive: a call 59 seconds after the first is turned away and logs the 59, and
// one at exactly 60 is sent. The refused call does not restart the minute, or the last call would
// come just 1 second into a new one.
TEST_F(PushComponentTest, RegistersAtMostOnceAMinute) {
    startPlatform(Answer::Allow);
    ASSERT_EQ(push->apn_div, "development");
    push->_regist();
    settle();
    ASSERT_EQ(portal.requestsTo(REGIST).size(), 1u);
    advanceWallSeconds(59);
    push->_regist();
    settle();
    EXPECT_EQ(logCount("_reggistZUMI59"), 1);
    EXPECT_EQ(portal.requestsTo(REGIST).size(), 1u);
    advanceWallSeconds(1);
    push->_regist();
    settle();
    EXPECT_EQ(logCount("Remote Notifications OK !"), 2);
    EXPECT_EQ(portal.requestsTo(REGIST).size(), 2u);
}

TEST_F(PushComponentTest, TokenGoesToThePushServerWithItsIdsAndNeverWholeToTheLog) {
    startPlatform(Answer::Allow);
    push->_regist();
    settle();
    auto sent = portal.requestsTo(REGIST);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["query"]["app_id"], "tz-morunda");
    EXPECT_EQ(sent[0]["query"]["client_id"], "1");
    EXPECT_EQ(sent[0]["query"]["apn_div"], "development");
    EXPECT_EQ(stored("pushYes"), 1);
    EXPECT_EQ(stored("pushComp"), 1);

    // The token kept for this save folder, and where it shows up.
    std::ifstream kept(saveDir / rt::LocalNotifier::FILE_NAME);
    nlohmann::json j = nlohmann::json::parse(kept);
    std::string token = j["token"];
    ASSERT_EQ(token.size(), 64u);
    // The portal's own log shortens the token as well, to its first six characters and its length,
    // so the whole value cannot be compared here.
    EXPECT_EQ(sent[0]["query"]["registration_id"], token.substr(0, 6) + "…(64)");
    for (const auto& line : runtime->log().lines()) EXPECT_EQ(line.find(token), std::string::npos);
    EXPECT_EQ(logCount(token.substr(0, 6) + "…(64)"), 2);  // the event and the address
}

TEST_F(PushComponentTest, RefusedOrUnsupportedSendsNothing) {
    struct Case {
        Answer answer;
        const char* line;
    };
    const Case cases[] = {
        {Answer::Deny, "event code Denied"},
        {Answer::Unsupported, "Remote Notifications not supported on this Platform !"},
    };
    for (const Case& c : cases) {
        // The player's answer is kept in the save folder, so without a fresh one the first case
        // would decide the second.
        freshSaveFolder();
        startPlatform(c.answer);
        push->_regist();
        settle();
        EXPECT_EQ(logCount(c.line), 1) << c.line;
        EXPECT_EQ(stored("pushYes"), -1) << c.line;
        // The component must go before the next round, where freshSaveFolder() destroys the
        // runtime it was built on.
        push.reset();
    }
    EXPECT_TRUE(portal.requestsTo(REGIST).empty());
}

TEST_F(PushComponentTest, OnlyStatus200SetsPushComp) {
    struct Case {
        const char* fault;
        const char* line;
    };
    const Case cases[] = {
        {"500", "Status: 500"},
        {"404", "Status: 404"},
        {"title-404", "Status: 200"},  // the status is all that counts
    };
    for (const Case& c : cases) {
        freshSaveFolder();
        // Setting a fault on the same address replaces the one from the round before, so nothing
        // has to be cleared in between.
        ASSERT_TRUE(portal.setFault(REGIST, c.fault));
        startPlatform(Answer::Allow);
        push->_regist();
        settle();
        EXPECT_EQ(stored("pushYes"), 1) << c.fault;
        // pushYes records that a token came and is 1 in each case; pushComp needs the server's
        // 200. title-404 answers 200 under an error title, so it counts as done, while 500 and 404
        // leave the key missing, read as -1.
        EXPECT_EQ(stored("pushComp"), std::string(c.fault) == "title-404" ? 1 : -1) << c.fault;
        EXPECT_EQ(logCount(c.line), 1) << c.fault;
        push.reset();
    }
}

TEST_F(PushComponentTest, WithoutAnEnvironmentNothingIsSetUp) {
    // Must be set before startPlatform(), since startGame copies the path into the runtime's
    // options.
    descriptorFile = (saveDir / "bare.xml").string();
    std::ofstream(descriptorFile) << "<application><id>morunda</id></application>";
    startPlatform(Answer::Allow);
    EXPECT_FALSE(push->notifierReady());
    EXPECT_EQ(logCount("ERROR:app.xml"), 1);
    push->_regist();
    settle();
    // Without an environment the call ends before its first log line, so neither the player nor
    // the server is asked.
    EXPECT_EQ(logCount("_regist"), 0);
    EXPECT_EQ(stored("pushYes"), -1);
}

TEST_F(PushComponentTest, ArrivingNotificationsOnlyLog) {
    startPlatform(Answer::Allow);
    rt::RemoteNotification empty;
    rt::RemoteNotification news;
    news.data = {{"aps", "hello"}, {"floor", "B13F"}};
    runtime->notifier().arrive(empty);
    runtime->pollNetwork();
    // Taken after the empty notification has been delivered, so the difference below counts the
    // lines of the second one: one for the event and one for each of its two data entries.
    auto before = runtime->log().lines().size();
    runtime->notifier().arrive(news);
    runtime->pollNetwork();
    auto lines = runtime->log().lines();
    ASSERT_EQ(lines.size() - before, 3u);
    EXPECT_NE(lines[before].find("type=\"notification\" bubbles=false cancelable=false"),
              std::string::npos);
    EXPECT_NE(lines[before + 1].find("aps:  hello"), std::string::npos);
    EXPECT_NE(lines[before + 2].find("floor:  B13F"), std::string::npos);
    EXPECT_EQ(logCount("[RemoteNotificationEvent type=\"notification\""), 2);
}

// Through Main: what the push server's answer does to the following factory-screen starts.
class PushAtStartTest : public OnlineTest {
protected:
    // The portal outlives the launches of a test, so its request counts add up, while logCount()
    // sees just the current launch's log.
    PortalProcess portal;
};

TEST_F(PushAtStartTest, RefusedRegistrationHoldsTheFullScreenAdBack) {
    ASSERT_TRUE(portal.setFault(REGIST, "500"));
    startGame(iPhone(), portal.host(), Answer::Allow);
    passGate();
    settle();
    EXPECT_EQ(stored("pushFirst"), 1);
    EXPECT_EQ(stored("pushYes"), 1);
    EXPECT_EQ(stored("pushComp"), -1);

    // Next launch: registration still pending, so it is retried instead of the ad.
    startGame(iPhone(), portal.host(), Answer::Allow);
    passGate();
    settle();
    // One request from each launch so far: the stored pushYes without pushComp makes the second
    // start register again.
    EXPECT_EQ(portal.requestsTo(REGIST).size(), 2u);
    EXPECT_EQ(logCount("Main: the full-screen ad's turn"), 0);
    EXPECT_EQ(stored("pushComp"), -1);

    // The push server takes it at the next launch; the launch after that shows the ad.
    ASSERT_TRUE(portal.setFault(REGIST, "none"));
    startGame(iPhone(), portal.host(), Answer::Allow);
    passGate();
    settle();
    EXPECT_EQ(stored("pushComp"), 1);
    // The ad is still held back in the launch that succeeds, because pushComp was not yet stored
    // when the factory screen started.
    EXPECT_EQ(logCount("Main: the full-screen ad's turn"), 0);
    startGame(iPhone(), portal.host(), Answer::Allow);
    passGate();
    settle();
    EXPECT_EQ(logCount("Main: the full-screen ad's turn"), 1);
    EXPECT_EQ(logCount("_regist"), 0);
    // The count stays at 3, so the fourth launch showed the ad and sent no registration.
    EXPECT_EQ(portal.requestsTo(REGIST).size(), 3u);
}

TEST_F(PushAtStartTest, OnlyIosRegisters) {
    startGame(androidPhone(), portal.host(), Answer::Allow);
    passGate();
    settle();
    EXPECT_EQ(stored("pushFirst"), 1);
    EXPECT_EQ(logCount("_regist"), 0);
    EXPECT_TRUE(portal.requestsTo(REGIST).empty());
    // Android's second launch is the full-screen ad's.
    startGame(androidPhone(), portal.host(), Answer::Allow);
    passGate();
    // With no registration to wait for, the ad comes at the second start; on iOS it waits for a
    // stored pushComp.
    EXPECT_EQ(logCount("Main: the full-screen ad's turn"), 1);
}

}  // namespace
