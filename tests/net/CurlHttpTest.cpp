#include "runtime/net/CurlHttp.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "FrameLoop.hpp"
#include "LocalServers.hpp"

namespace {

using namespace std::chrono_literals;
using nettest::runFrames;

// Prints what the frame loops saw, so a run of this suite doubles as a measurement.
class PollReport : public ::testing::Environment {
public:
    // Runs once, after the last test of the program. The figure covers polls made through
    // runFrames; a test that calls poll() directly adds nothing to it.
    void TearDown() override {
        std::printf("[ measure  ] slowest poll() %lld us\n",
                    static_cast<long long>(nettest::slowestPoll().count()));
    }
};
// Registered while globals are initialised, before the tests run. GoogleTest takes ownership of
// the object, so it must not be deleted here.
const auto* const pollReport = ::testing::AddGlobalTestEnvironment(new PollReport);

class CurlHttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A proxy from the environment must not stand between us and 127.0.0.1.
        setenv("NO_PROXY", "127.0.0.1", 1);
        useOptions(fastOptions());
    }

    static rt::CurlHttpOptions fastOptions() {
        rt::CurlHttpOptions options;
        options.connectTimeout = 300ms;
        options.totalTimeout = 2000ms;
        // 1 << 20 is 1048576, the number the too-big cases look for in the error text. The pages
        // they fetch send 2 << 20 bytes, twice the limit.
        options.maxBodyBytes = 1 << 20;
        return options;
    }

    void useOptions(const rt::CurlHttpOptions& options) {
        // The old client is gone before the new one is built. Requests still running on it are
        // dropped without a callback, so choose options before calling fetch().
        http.reset();
        http = std::make_unique<rt::CurlHttp>(log, options);
    }

    // Starts a GET whose outcome lands in the returned slot.
    std::shared_ptr<std::optional<rt::HttpResult>> fetch(const std::string& url) {
        // Shared between the test and the callback, so the slot stays valid even if a failed
        // ASSERT makes the test return while the request is still in flight.
        auto slot = std::make_shared<std::optional<rt::HttpResult>>();
        http->get(url, [slot](const rt::HttpResult& result) {
            // A failed ASSERT returns from this lambda alone, so the first result stays in the
            // slot and the test carries on, marked as failed.
            ASSERT_FALSE(slot->has_value()) << "callback ran twice";
            *slot = result;
        });
        return slot;
    }

    // Check `finished` before reading the slot: after MAX_FRAMES the loop gives up and the slot is
    // still empty.
    nettest::LoopStats waitFor(const std::shared_ptr<std::optional<rt::HttpResult>>& slot) {
        return runFrames(*http, [&] { return slot->has_value(); });
    }

    // Members are destroyed in reverse order, so the client goes first, then the page server, and
    // last the log the client was built with.
    rt::Log log{rt::LogLevel::Off};
    nettest::PageServer server;
    std::unique_ptr<rt::CurlHttp> http;
};

TEST_F(CurlHttpTest, AnswersCarryStatusAndBody) {
    struct Case {
        std::string path;
        int status;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"/ok", 200, "hello"},
        {"/missing", 404, "no such page"},
        {"/broken", 500, "oops"},
        {"/trickle", 200, std::string(nettest::TRICKLE_PIECES, 't')},
    };
    std::vector<std::shared_ptr<std::optional<rt::HttpResult>>> slots;
    // All four requests are started before the first poll, so they overlap. Slots are matched to
    // cases by index, which makes the order of completion irrelevant.
    for (const Case& c : cases) slots.push_back(fetch(server.url(c.path)));

    auto stats = runFrames(*http, [&] {
        for (auto& slot : slots) {
            if (!slot->has_value()) return false;
        }
        return true;
    });

    ASSERT_TRUE(stats.finished);
    // The trickle takes about ten frames' worth of server time; the loop went on meanwhile.
    EXPECT_GT(stats.frames, 2);
    for (size_t i = 0; i < cases.size(); ++i) {
        // The first star goes through the shared_ptr, the second through the optional. The second
        // is valid because `finished` means the predicate saw every slot filled.
        const rt::HttpResult& result = **slots[i];
        SCOPED_TRACE(cases[i].path);
        EXPECT_FALSE(result.networkError) << result.error;
        EXPECT_EQ(result.status, cases[i].status);
        EXPECT_EQ(result.body, cases[i].body);
    }
    EXPECT_EQ(http->pendingCount(), 0u);
}

TEST_F(CurlHttpTest, ManyRequestsInFlightAllComplete) {
    // The test server's short listen queue drops some of a burst of connects; the kernel
    // retries them after a second, which the short time-outs would not wait for.
    rt::CurlHttpOptions options;
    options.connectTimeout = 3s;
    options.totalTimeout = 5s;
    useOptions(options);
    constexpr int COUNT = 24;
    std::vector<std::shared_ptr<std::optional<rt::HttpResult>>> slots;
    for (int i = 0; i < COUNT; ++i) slots.push_back(fetch(server.url(i % 2 ? "/ok" : "/missing")));
    int done = 0;
    auto stats = runFrames(*http, [&] {
        // The predicate runs after every poll, so the count starts again each time. It lives
        // outside the lambda so that the failure message below can show how far the batch got.
        done = 0;
        for (auto& slot : slots) done += slot->has_value() ? 1 : 0;
        return done == COUNT;
    });
    ASSERT_TRUE(stats.finished) << done << " of " << COUNT;
    for (int i = 0; i < COUNT; ++i) {
        EXPECT_EQ((*slots[i])->status, i % 2 ? 200 : 404) << (*slots[i])->error;
    }
    // Odd i ask for /ok, which makes 12 of the 24. A request lost or sent twice would change this
    // count even if every slot looked right.
    EXPECT_EQ(server.hits("/ok"), COUNT / 2);
}

TEST_F(CurlHttpTest, RedirectIsReportedNotFollowed) {
    auto slot = fetch(server.url("/moved"));
    ASSERT_TRUE(waitFor(slot).finished);
    EXPECT_FALSE((*slot)->networkError);
    EXPECT_EQ((*slot)->status, 302);
    // /moved points at /ok, so a hit there would mean the client had gone after the redirect.
    EXPECT_EQ(server.hits("/ok"), 0);
}

TEST_F(CurlHttpTest, FailuresWithoutAnAnswerAreNetworkErrors) {
    nettest::SilentServer silent;
    rt::CurlHttpOptions options = fastOptions();
    // Shortens the two cases that must run into the total limit. /endless keeps sending a byte
    // about every 30 ms, so it is the total time that ends it, not a lack of data.
    options.totalTimeout = 400ms;
    useOptions(options);
    struct Case {
        std::string name;
        std::string url;
        std::string errorFragment;
    };
    const std::vector<Case> cases = {
        {"refused", "http://127.0.0.1:" + std::to_string(nettest::unusedPort()) + "/", ""},
        {"never answers", silent.url(), "timed out"},
        {"trickles past the time-out", server.url("/endless"), "timed out"},
        {"declared body too big", server.url("/big"), "larger than 1048576 bytes"},
        {"streamed body too big", server.url("/big-chunked"), "larger than 1048576 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto slot = fetch(c.url);
        auto stats = waitFor(slot);
        ASSERT_TRUE(stats.finished);
        const rt::HttpResult& result = **slot;
        EXPECT_TRUE(result.networkError);
        // Also holds for the too-big pages, where the server did answer 200: once a request counts
        // as a network error, neither the status nor the partial body is passed on.
        EXPECT_EQ(result.status, 0);
        EXPECT_TRUE(result.body.empty());
        EXPECT_FALSE(result.error.empty());
        EXPECT_NE(result.error.find(c.errorFragment), std::string::npos) << result.error;
    }
}

TEST_F(CurlHttpTest, TimeOutLetsTheFrameLoopRun) {
    nettest::SilentServer silent;
    rt::CurlHttpOptions options = fastOptions();
    options.totalTimeout = 400ms;
    useOptions(options);

    auto slot = fetch(silent.url());
    auto stats = waitFor(slot);

    ASSERT_TRUE(stats.finished);
    EXPECT_TRUE((*slot)->networkError);
    // 400 ms of silence spans several 41 ms frames, each of which returned.
    EXPECT_GE(stats.frames, 5);
}

TEST_F(CurlHttpTest, RefusesAddressesThatAreNotWeb) {
    const std::vector<std::string> urls = {
        "ftp://127.0.0.1/file", "file:///etc/passwd",  "javascript:alert(1)", "", "http://",
        "http://127.0.0.1/a b", "gopher://127.0.0.1/",
    };
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        auto slot = fetch(url);
        // Never from inside get(): the caller may still be setting up.
        EXPECT_FALSE(slot->has_value());
        // One poll has to be enough, since a refused address involves no server to wait for.
        http->poll();
        ASSERT_TRUE(slot->has_value());
        EXPECT_TRUE((*slot)->networkError);
        EXPECT_EQ((*slot)->status, 0);
    }
    EXPECT_TRUE(log.contains("http GET: refused"));
}

TEST_F(CurlHttpTest, CancelledCallbackNeverRuns) {
    nettest::SilentServer silent;
    bool cancelledRan = false;
    auto inFlight = http->get(silent.url(), [&](const rt::HttpResult&) { cancelledRan = true; });
    auto finishedUnseen =
        http->get(server.url("/ok"), [&](const rt::HttpResult&) { cancelledRan = true; });
    // Give the second one time to finish on the worker before it is cancelled.
    std::this_thread::sleep_for(300ms);
    // No poll has run since the two get() calls, so a finished answer can at most be waiting for
    // delivery. Cancelling must drop that waiting result as well as the request still in flight.
    http->cancel(inFlight);
    http->cancel(finishedUnseen);
    http->cancel(inFlight);  // twice is harmless

    auto marker = fetch(server.url("/ok"));
    ASSERT_TRUE(waitFor(marker).finished);
    // The predicate never holds, so exactly three more frames run, giving a stray callback its
    // chance to show up. The returned stats would say unfinished and are ignored.
    runFrames(
        *http, [] { return false; }, 3);

    EXPECT_FALSE(cancelledRan);
    EXPECT_EQ(http->pendingCount(), 0u);
}

TEST_F(CurlHttpTest, CallbackMayStartAndCancelRequests) {
    nettest::SilentServer silent;
    bool victimRan = false;
    auto victim = http->get(silent.url(), [&](const rt::HttpResult&) { victimRan = true; });
    std::shared_ptr<std::optional<rt::HttpResult>> followUp;
    auto first = fetch(server.url("/ok"));
    http->get(server.url("/ok"), [&](const rt::HttpResult&) {
        // Both calls happen while poll() is delivering, so the client must tolerate requests being
        // removed and added in the middle of that pass.
        http->cancel(victim);
        followUp = fetch(server.url("/missing"));
    });

    // followUp is null until the callback assigns it, hence the pointer test before the slot is
    // read.
    ASSERT_TRUE(runFrames(*http, [&] { return followUp && followUp->has_value(); }).finished);

    EXPECT_TRUE(first->has_value());
    EXPECT_EQ((*followUp)->status, 404);
    EXPECT_FALSE(victimRan);
    EXPECT_EQ(http->pendingCount(), 0u);
}

TEST_F(CurlHttpTest, DestructionAbandonsRequestsInFlight) {
    nettest::SilentServer silent;
    bool ran = false;
    // Three ways to be in flight: no bytes at all, a stream without end, and a trickle of ten
    // pieces 30 ms apart, which needs about 300 ms and so is still running after the 100 ms sleep.
    for (const std::string& url : {silent.url(), server.url("/endless"), server.url("/trickle")}) {
        http->get(url, [&](const rt::HttpResult&) { ran = true; });
    }
    std::this_thread::sleep_for(100ms);

    auto before = std::chrono::steady_clock::now();
    // The callbacks hold a reference to the local `ran`, so the client is destroyed while that
    // variable still exists. The time taken is printed but not asserted.
    http.reset();
    auto spent = std::chrono::steady_clock::now() - before;

    EXPECT_FALSE(ran);
    std::printf("[ measure  ] destruction with 3 requests in flight %lld us\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::microseconds>(spent).count()));
}

}  // namespace
