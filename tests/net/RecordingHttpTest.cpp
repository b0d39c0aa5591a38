#include "runtime/net/RecordingHttp.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const char* BEACON = "http://portal.test/install/x_install.php?ram=5&os=2";
constexpr const char* PUSH = "http://push.test/APN/regist.php?registration_id=abc";

class RecordingHttpTest : public ::testing::Test {
protected:
    // Each request's outcomes, in the order its callback ran.
    rt::HttpRequestId track(const std::string& url) {
        // The URL is copied into the callback, so each outcome can be traced to its request even
        // when several are waiting.
        return http.get(url, [this, url](const rt::HttpResult& result) {
            outcomes.push_back({url, result});
        });
    }

    struct Outcome {
        std::string url;
        rt::HttpResult result;
    };
    rt::Log log{rt::LogLevel::Off};
    rt::RecordingHttp http{log};
    std::vector<Outcome> outcomes;
};

TEST_F(RecordingHttpTest, RecordsRequestsAndDeliversAnswersOnPoll) {
    auto beacon = track(BEACON);
    track(PUSH);
    auto requests = http.takeRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].url, BEACON);
    EXPECT_EQ(requests[0].id, beacon);
    // Taking the requests empties the record but does not settle them: both can still be answered
    // below.
    EXPECT_TRUE(http.takeRequests().empty());

    EXPECT_TRUE(http.respond(beacon, 200, "ok"));
    EXPECT_TRUE(http.fail(PUSH, "no route"));
    // A true result above says that a waiting request was matched, not that its callback ran.
    // Delivery is left to poll().
    EXPECT_TRUE(outcomes.empty());
    http.poll();

    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0].result.status, 200);
    EXPECT_EQ(outcomes[0].result.body, "ok");
    EXPECT_TRUE(outcomes[1].result.networkError);
    EXPECT_EQ(outcomes[1].result.error, "no route");
    EXPECT_EQ(http.waitingCount(), 0u);
}

TEST_F(RecordingHttpTest, AnswerByUrlTakesTheOldestWaiting) {
    auto first = track(BEACON);
    auto second = track(BEACON);
    EXPECT_TRUE(http.respond(BEACON, 500));
    http.poll();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].result.status, 500);
    // Shows which of the two equal URLs was served: the first id has nothing left to answer, while
    // the second still does.
    EXPECT_FALSE(http.respond(first, 200));  // answered already
    EXPECT_TRUE(http.respond(second, 200));
    EXPECT_FALSE(http.respond("http://elsewhere.test/", 200));
}

TEST_F(RecordingHttpTest, CancelledRequestsGetNoCallback) {
    auto answeredThenCancelled = track(BEACON);
    auto cancelledFirst = track(PUSH);
    http.respond(answeredThenCancelled, 200);
    // The answer is already queued here but not yet delivered, and cancelling must still suppress
    // it.
    http.cancel(answeredThenCancelled);
    http.cancel(cancelledFirst);
    EXPECT_FALSE(http.respond(cancelledFirst, 200));
    http.poll();
    EXPECT_TRUE(outcomes.empty());
    EXPECT_EQ(http.waitingCount(), 0u);
}

TEST_F(RecordingHttpTest, CallbackStartingARequestIsAnsweredLater) {
    std::vector<std::string> seen;
    http.get(BEACON, [&](const rt::HttpResult&) {
        seen.push_back("beacon");
        http.get(PUSH, [&](const rt::HttpResult&) { seen.push_back("push"); });
        // The new request is answered while poll() is still delivering. It must wait for the next
        // poll(), or a chain of callbacks could keep a single pass going.
        http.respond(PUSH, 200);
    });
    http.respond(BEACON, 200);
    http.poll();
    EXPECT_EQ(seen, std::vector<std::string>{"beacon"});
    http.poll();
    EXPECT_EQ(seen, (std::vector<std::string>{"beacon", "push"}));
}

TEST_F(RecordingHttpTest, RefusedAddressesFailWithoutBeingRecorded) {
    // A refused address leaves nothing for takeRequests(), yet its caller still gets a callback
    // with a network error on the next poll().
    track("javascript:alert(1)");
    EXPECT_TRUE(http.takeRequests().empty());
    http.poll();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_TRUE(outcomes[0].result.networkError);
    EXPECT_TRUE(log.contains("http GET: refused"));
}

}  // namespace
