// The fault modes do what they say, per address, and for as many requests as they are told.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>

#include "FaultTable.hpp"
#include "PortalProcess.hpp"

namespace {

using namespace std::chrono;

// Sets faults on a running portal through its control address or command line, then requests the
// affected pages and checks status, title, delay or silence. A fault belongs to a place, which is
// a path, a path with a query part, or "*", and stays until it is replaced, cleared with "none" or
// used up. The last test fills the fault table to its limit.
constexpr const char* AD = "/ad/morunda/morunda_300_250.php";
constexpr const char* AD_QUERY = "?app_id=60&v_no=1.1.0&xram=3";
constexpr int SLOW_MS = 400;
constexpr int SILENT_MS = 3000;

std::string titleOf(const std::string& body) {
    std::smatch m;
    return std::regex_search(body, m, std::regex("<title>([^<]*)</title>")) ? m[1].str() : "";
}

class PortalFaultTest : public ::testing::Test {
protected:
    // The delays are passed in so that the tests know them and stay short.
    PortalProcess portal{
        {"--slow-ms", std::to_string(SLOW_MS), "--silent-ms", std::to_string(SILENT_MS)}};

    // The default timeout of 10000 ms is well above both delays, so a test that wants to see a
    // timeout must pass a smaller one.
    httplib::Result getAd(int readTimeoutMs = 10000) {
        return portal.client(readTimeoutMs).Get(std::string(AD) + AD_QUERY);
    }
};

TEST_F(PortalFaultTest, AnswerFaultsChangeStatusOrTitle) {
    struct Case {
        const char* mode;
        int status;
        const char* title;  // "" : no <title> at all
        bool hasTitle;
    };
    const Case cases[] = {
        {"404", 404, "404 Not Found", true},
        {"500", 500, "500 Internal Server Error", true},
        {"title-404", 200, "404 Not Found", true},
        {"title-ja", 200, "ページが見つかりません", true},
        {"no-title", 200, "", false},
    };
    // Each mode replaces the one before on the same address; "none" after the loop brings the
    // normal page back.
    for (const Case& c : cases) {
        ASSERT_TRUE(portal.setFault(AD, c.mode)) << c.mode;
        auto res = getAd();
        ASSERT_TRUE(res) << c.mode;
        EXPECT_EQ(res->status, c.status) << c.mode;
        EXPECT_EQ(titleOf(res->body), c.title) << c.mode;
        // Needed beside the title check, because titleOf() returns "" for an empty title and for a
        // missing one.
        EXPECT_EQ(res->body.find("<title>") != std::string::npos, c.hasTitle) << c.mode;
    }
    ASSERT_TRUE(portal.setFault(AD, "none"));
    auto res = getAd();
    ASSERT_TRUE(res);
    EXPECT_EQ(titleOf(res->body), "モルンダ広告 300x250");
}

TEST_F(PortalFaultTest, SlowAnswersLateAndRight) {
    ASSERT_TRUE(portal.setFault(AD, "slow"));
    auto before = steady_clock::now();
    auto res = getAd();
    auto spent = duration_cast<milliseconds>(steady_clock::now() - before).count();
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(titleOf(res->body), "モルンダ広告 300x250");
    // Only the lower bound is checked, since a busy machine may add any amount of time.
    EXPECT_GE(spent, SLOW_MS);
}

TEST_F(PortalFaultTest, SilentNeverAnswersWithinTheHold) {
    ASSERT_TRUE(portal.setFault(AD, "silent"));
    // The client gives up after 1000 ms, while the portal holds the request for 3000 ms. The log
    // is therefore read with the request still open, and its status is null.
    auto res = getAd(SILENT_MS / 3);
    EXPECT_FALSE(res);
    // The silent request is in the log, without a status.
    auto logged = portal.requestsTo(AD);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_TRUE(logged[0]["status"].is_null());
    EXPECT_EQ(logged[0]["fault"], "silent");
}

TEST_F(PortalFaultTest, CountedFaultRunsOutAndNarrowFaultKeepsToItsQuery) {
    const std::string icon = "/ad/morunda/morunda_icon.php";
    // The fault covers icon_no=2 for two requests. The request for icon 1 does not match, so it
    // passes and uses up nothing; icon 2 then gives 500, 500 and 200. The parameter is matched
    // although it stands in the middle of the query sent.
    ASSERT_TRUE(portal.setFault(icon + "?icon_no=2", "500", 2));
    httplib::Client client = portal.client();
    auto get = [&](int n) {
        auto res = client.Get(icon + "?app_id=60&icon_no=" + std::to_string(n) + "&v_no=1.1.0");
        return res ? res->status : -1;
    };
    EXPECT_EQ(get(1), 200);
    EXPECT_EQ(get(2), 500);
    EXPECT_EQ(get(2), 500);
    EXPECT_EQ(get(2), 200);
}

TEST_F(PortalFaultTest, ExactPathBeatsEveryAddress) {
    ASSERT_TRUE(portal.setFault("*", "404"));
    ASSERT_TRUE(portal.setFault(AD, "title-ja"));
    auto ad = getAd();
    ASSERT_TRUE(ad);
    // Had "*" applied here the status would be 404; title-ja keeps 200 and changes the title.
    EXPECT_EQ(ad->status, 200);
    EXPECT_EQ(titleOf(ad->body), "ページが見つかりません");
    auto beacon = portal.client().Get("/install/morunda_install.php?ram=1&os=2");
    ASSERT_TRUE(beacon);
    EXPECT_EQ(beacon->status, 404);
}

TEST_F(PortalFaultTest, CommandLineFaultsAndBadControlCalls) {
    // A second portal beside the fixture's, started with a fault of mode 500 that lasts one
    // request.
    PortalProcess failing({"--fault", "/install/morunda_install.php=500*1"});
    httplib::Client client = failing.client();
    auto first = client.Get("/install/morunda_install.php?ram=1&os=2");
    auto second = client.Get("/install/morunda_install.php?ram=1&os=2");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->status, 500);
    EXPECT_EQ(second->status, 200);

    // In order: an unknown mode, a missing path, a count of zero and an unknown control address.
    for (const char* bad : {"/_portal/fault?path=/x&mode=teapot", "/_portal/fault?mode=500",
                            "/_portal/fault?path=/x&mode=500&times=0", "/_portal/nothing"}) {
        auto res = client.Get(bad);
        ASSERT_TRUE(res) << bad;
        EXPECT_GE(res->status, 400) << bad;
    }
}

}  // namespace

TEST(PortalFaultTable, AFullTableRefusesNewPlacesClearlyAndStillChangesKnownOnes) {
    PortalProcess portal;
    httplib::Client client = portal.client();
    // Returns the HTTP status, or -1 when no answer came.
    auto setAt = [&](const std::string& where, const char* mode) {
        auto res = client.Get("/_portal/fault?path=" + where + "&mode=" + mode);
        return res ? res->status : -1;
    };
    // Fills the table with distinct places and stops at the first refusal, since the checks below
    // need it exactly full.
    for (size_t i = 0; i < portal::FaultTable::MAX_RULES; ++i)
        ASSERT_EQ(setAt("/p" + std::to_string(i), "500"), 200) << i;
    auto refused = client.Get("/_portal/fault?path=/one-more&mode=500");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 507);
    EXPECT_NE(refused->body.find("the fault table is full"), std::string::npos) << refused->body;
    auto page = client.Get("/one-more");
    ASSERT_TRUE(page);
    // The refused fault left no trace: the address gives the usual 404 for an unknown page, not
    // 500.
    EXPECT_EQ(page->status, 404);
    // A place already there changes, and one cleared makes room.
    EXPECT_EQ(setAt("/p0", "404"), 200);
    // Clearing frees the place of /p1, which the next call takes; changing /p0 needed no room.
    EXPECT_EQ(setAt("/p1", "none"), 200);
    EXPECT_EQ(setAt("/one-more", "500"), 200);
    auto now = client.Get("/one-more");
    ASSERT_TRUE(now);
    // This address gave 404 before, so the 500 shows that the fault is in force, even where no
    // page exists.
    EXPECT_EQ(now->status, 500);
}
