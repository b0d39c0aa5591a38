// Hostile ad pages on the real engine: a page that spins in its script and one that grows its
// document without end. Each takes the web process past its budget; the process is ended, the
// views it served fail as a failed load does, and a later load works in a new process. At the
// end no process of the engine outlives the views, even one still spinning.
#include <gtest/gtest.h>

#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "EngineFixture.hpp"
#include "runtime/web/WebEngineViews.hpp"
#include "runtime/web/WebProcessWatch.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// The hostile pages of tests/web_ads/hostile, and a plain ad beside them.
// `path`, when given, answers hostile page `page` and counts its requests; /never is answered
// never (held until the server stops).
class PageServer {
public:
    explicit PageServer(std::string path = {}, const std::string& page = {}) : path_(path) {
        if (!page.empty()) {
            std::ifstream file(std::string(MORUNDA_HOSTILE_PAGES "/") + page);
            hostile_.assign(std::istreambuf_iterator<char>(file), {});
        }
        server_.set_keep_alive_max_count(1);
        server_.set_mount_point("/hostile", MORUNDA_HOSTILE_PAGES);
        server_.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            if (req.path == "/never") {
                while (!stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
                return;
            }
            if (!path_.empty() && req.path == path_) {
                ++hits_;
                res.set_content(hostile_, "text/html; charset=utf-8");
                return;
            }
            std::string page = req.path.rfind("/hostile", 0) == 0
                                   ? ""
                                   : "<!DOCTYPE html><html><head><title>plain ad</title></head>"
                                     "<body style='background:#f6e7c8'>ad</body></html>";
            res.set_content(page, "text/html; charset=utf-8");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~PageServer() {
        stopping_ = true;
        server_.stop();
        thread_.join();
    }
    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
    std::string url(const std::string& path) const { return "http://" + host() + path; }
    int hits() const { return hits_; }

private:
    std::string path_;
    std::string hostile_;
    std::atomic<int> hits_{0};
    std::atomic<bool> stopping_{false};
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

struct Outcome {
    int completed = 0;
    std::vector<std::string> errors;
};

class WebProcessBudget : public ::testing::Test {
protected:
    // Smaller than the game's, so the tests take seconds.
    static constexpr rt::WebProcessBudget BUDGET{0.8, 2.0, 400, 4.0};

    void SetUp() override {
        web = std::make_unique<rt::WebEngineViews>(log, std::string(), BUDGET);
        web->firstFrameShown();
    }

    std::shared_ptr<rt::WebView> view(Outcome& out, rt::Rect at = {0, 0, 300, 250}) {
        auto v = web->create();
        v->setViewport(at);
        v->onComplete = [&out] { ++out.completed; };
        v->onError = [&out](const std::string& e) { out.errors.push_back(e); };
        views.push_back(v);
        return v;
    }

    // Pumps as the game does, a frame at a time, until `done` or `seconds` pass.
    bool pumpUntil(const std::function<bool()>& done, double seconds) {
        auto until = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < until) {
            web->pump();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
        return done();
    }

    static std::vector<pid_t> webProcesses() {
        std::vector<pid_t> out;
        for (auto& p : rt::engineProcessesOf(getpid()))
            if (p.web) out.push_back(p.pid);
        return out;
    }

    bool logged(const std::string& text) {
        for (const auto& line : log.lines())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    PageServer server;
    rt::Log log{rt::LogLevel::Warn};
    std::unique_ptr<rt::WebEngineViews> web;
    std::vector<std::shared_ptr<rt::WebView>> views;
};

struct HostileCase {
    const char* page;
    const char* logged;
};

class HostilePage : public WebProcessBudget, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostilePage, EndsTheSharedProcessAndEveryViewInItFailsThenLoadsAgain) {
    Outcome hostile, neighbour;
    auto bad = view(hostile);
    auto plain = view(neighbour, {0, 300, 300, 250});
    ASSERT_TRUE(plain->loadURL(server.url("/plain")));
    ASSERT_TRUE(pumpUntil([&] { return neighbour.completed == 1; }, 20));
    ASSERT_TRUE(bad->loadURL(server.url(std::string("/hostile/") + GetParam().page)));
    ASSERT_TRUE(pumpUntil([&] { return hostile.completed == 1; }, 20));
    std::vector<pid_t> before = webProcesses();
    // Both views live in one web process.
    ASSERT_EQ(before.size(), 1u);

    ASSERT_TRUE(pumpUntil([&] { return !hostile.errors.empty(); }, 30)) << "never ended";
    EXPECT_TRUE(logged(GetParam().logged));
    EXPECT_TRUE(logged("web views: a web process took"));
    // The neighbour shared the process: its page is lost as well, once.
    EXPECT_TRUE(pumpUntil([&] { return !neighbour.errors.empty(); }, 2));
    EXPECT_EQ(hostile.errors.size(), 1u);
    EXPECT_EQ(neighbour.errors.size(), 1u);
    EXPECT_EQ(plain->pixels(), nullptr);

    // Asked again, the neighbour loads in a new process.
    ASSERT_TRUE(plain->loadURL(server.url("/plain")));
    ASSERT_TRUE(pumpUntil([&] { return neighbour.completed == 2; }, 20));
    EXPECT_EQ(plain->title(), "plain ad");
    std::vector<pid_t> after = webProcesses();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_NE(after[0], before[0]);
}

INSTANTIATE_TEST_SUITE_P(Pages, HostilePage,
                         ::testing::Values(HostileCase{"endless_loop.html", "of a core"},
                                           HostileCase{"growing_dom.html", "MB of memory"}),
                         [](const auto& info) {
                             std::string name = info.param.page;
                             return name.substr(0, name.find('.'));
                         });

// A shared process that ends (here killed from outside, as a crash would) takes every page;
// the views, all asked again at once, load in one new process, not one each.
TEST_F(WebProcessBudget, AfterTheSharedProcessEndsTheViewsLoadAgainInOneNewProcess) {
    std::vector<Outcome> outs(5);
    std::vector<std::shared_ptr<rt::WebView>> all;
    for (size_t i = 0; i < outs.size(); ++i)
        all.push_back(view(outs[i], {0, 100.0 * static_cast<double>(i), 100, 100}));
    auto each = [&](int completed, size_t errors) {
        return [&, completed, errors] {
            for (const Outcome& o : outs)
                if (o.completed < completed || o.errors.size() < errors) return false;
            return true;
        };
    };
    for (auto& v : all) ASSERT_TRUE(v->loadURL(server.url("/plain")));
    ASSERT_TRUE(pumpUntil(each(1, 0), 20));
    std::vector<pid_t> before = webProcesses();
    ASSERT_EQ(before.size(), 1u);
    kill(before[0], SIGKILL);
    ASSERT_TRUE(pumpUntil(each(1, 1), 10));

    for (auto& v : all) ASSERT_TRUE(v->loadURL(server.url("/plain")));
    ASSERT_TRUE(pumpUntil(each(2, 1), 20));
    for (const Outcome& o : outs) EXPECT_EQ(o.errors.size(), 1u);
    std::vector<pid_t> after = webProcesses();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_NE(after[0], before[0]);
}

// A page whose server takes the request and never answers would hold its view for good: the
// load fails once its time is up, and the view loads the next page asked of it.
TEST_F(WebProcessBudget, ALoadThatNeitherFinishesNorFailsFailsWhenItsTimeIsUp) {
    Outcome out;
    auto held = view(out);
    ASSERT_TRUE(held->loadURL(server.url("/never")));
    auto began = Clock::now();
    ASSERT_TRUE(pumpUntil([&] { return !out.errors.empty(); }, 20));
    EXPECT_GE(Clock::now() - began, std::chrono::duration<double>(BUDGET.loadS));
    EXPECT_EQ(out.completed, 0);
    EXPECT_TRUE(logged("web view: no page within 4 s: " + server.url("/never")));
    ASSERT_TRUE(held->loadURL(server.url("/plain")));
    ASSERT_TRUE(pumpUntil([&] { return out.completed == 1; }, 20));
    EXPECT_EQ(held->title(), "plain ad");
    EXPECT_EQ(out.errors.size(), 1u);
}

TEST_F(WebProcessBudget, AtTheEndNoProcessOfTheEngineOutlivesItEvenOneSpinning) {
    Outcome spinning;
    auto bad = view(spinning);
    ASSERT_TRUE(bad->loadURL(server.url("/hostile/endless_loop.html")));
    ASSERT_TRUE(pumpUntil([&] { return spinning.completed == 1; }, 20));
    // The loop has begun, well before the budget's window is over.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ASSERT_FALSE(rt::engineProcessesOf(getpid()).empty());
    auto began = Clock::now();
    views.clear();
    web.reset();
    EXPECT_LT(Clock::now() - began, std::chrono::seconds(1));
    EXPECT_TRUE(rt::engineProcessesOf(getpid()).empty());
}

// The game's own rules for a failed ad hold: the footer slot of a factory screen whose footer
// page spins once shown fails, hides, and asks again ten seconds later. Only the footer's page
// spins: with every page spinning, one that began first would hold the shared process before the
// footer's page had loaded.
TEST_F(EngineTest, AnAdSlotWhosePageSpinsFailsAndAsksAgainLater) {
    PageServer server("/ad/morunda/morunda_fotter.php", "endless_loop.html");
    startFactory({}, false, {}, server.host());
    Ad& slot = *main->ad_fotter;
    ASSERT_TRUE(runUntil([&] { return slot.compFlg == 1; }));
    ASSERT_TRUE(runUntil([&] { return slot.ngFlg == 1; }, 24 * 15));
    EXPECT_FALSE(shows(*slot.webView));
    int hits = server.hits();
    ASSERT_TRUE(runUntil([&] { return server.hits() > hits; }, 24 * 12));
}

}  // namespace
