// Hostile ad pages (tests/web_ads/hostile) in the footer slot of a real engine: none holds the
// game, shows a dialog or window of its own, or opens the browser without the player's touch,
// and a touch opens at most one address, without its login.
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "EngineFixture.hpp"

namespace {

// A page that held the game thread (in a modal dialog, say) would hang the run: say so and end.
class Watchdog {
public:
    explicit Watchdog(std::string what, std::chrono::seconds limit) {
        thread_ = std::thread([this, what = std::move(what), limit] {
            std::unique_lock lock(mutex_);
            if (cv_.wait_for(lock, limit, [this] { return done_; })) return;
            std::fprintf(stderr, "the game thread is held: %s\n", what.c_str());
            std::abort();
        });
    }
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        cv_.notify_one();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool done_ = false;
    std::thread thread_;
};

class HostilePageTest : public EngineTest {
protected:
    // The footer slot shows `page` in place of the portal's footer.
    void startWithFooter(const std::string& page) {
        startFactory({"--page", std::string("/ad/morunda/morunda_fotter.php=") +
                                    MORUNDA_HOSTILE_PAGES + "/" + page});
        ASSERT_TRUE(runUntil([&] { return shows(footer()); })) << page;
        shownAt = footer().location();
    }

    rt::WebView& footer() { return *main->ad_fotter->webView; }

    // Real-time frames, with what the browser was given meanwhile.
    std::vector<std::string> playSeconds(double seconds) {
        std::vector<std::string> opened;
        for (int i = 0; i < int(seconds * 24); ++i) {
            runtime->runFrames(1);
            for (auto& url : runtime->browser().takeUrls()) opened.push_back(url);
        }
        return opened;
    }

    int logged(const std::string& fragment) const {
        int n = 0;
        for (const std::string& line : runtime->log().lines())
            n += line.find(fragment) != std::string::npos;
        return n;
    }

    void tapFooter() {
        rt::Rect at = footer().viewport().value_or(rt::Rect{});
        tapAt({at.x + at.w / 2, at.y + at.h / 2});
    }

    std::string shownAt;
};

constexpr const char* LEFT_ALONE = "ad 4: its page went for the browser without a touch";

TEST_F(HostilePageTest, PagesLeftAloneHoldNothingOpenNothingAndSayEachThingOnce) {
    struct Case {
        const char* page;
        std::vector<const char*> lines;
    };
    const Case cases[] = {
        {"print.html", {"web view: refused a page's print dialog"}},
        {"dialogs.html",
         {"web view: answered a page's alert() without showing it",
          "web view: answered a page's confirm() with no",
          "web view: answered a page's prompt() as cancelled"}},
        {"permissions.html",
         {
             "web view: denied a page's permission request (WebKitGeolocationPermissionRequest)",
         }},
        {"window_open.html", {}},
        {"download.html", {"web view: refused a page's download"}},
        {"navigation_loop.html", {LEFT_ALONE}},
        {"meta_refresh.html", {LEFT_ALONE}},
        {"form_submit.html", {LEFT_ALONE}},
        {"script_click.html", {LEFT_ALONE}},
        {"credentials_link.html",
         {LEFT_ALONE, "web view: refused a page's way to sftp://127.0.0.1/x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        Watchdog watchdog(c.page, std::chrono::seconds(90));
        startWithFooter(c.page);
        uint64_t frame = runtime->framesRun();
        // Long enough for every timer of the page to fire a few times.
        EXPECT_TRUE(playSeconds(3).empty());
        EXPECT_EQ(runtime->framesRun(), frame + 72);
        EXPECT_TRUE(shows(footer()));
        EXPECT_EQ(footer().location(), shownAt);
        for (const char* line : c.lines) EXPECT_EQ(logged(line), 1) << line;
        EXPECT_EQ(logged("hunter2"), 0);
        TearDown();
    }
}

TEST_F(HostilePageTest, OneTouchOpensOneAddressWithoutItsLogin) {
    struct Case {
        const char* page;
        const char* opened;  // what each touch opens starts so; none: nothing
    };
    const Case cases[] = {
        {"window_open.html", "/maker/?from=blank"},
        {"touch_burst.html", "/maker/?from=burst"},
        {"credentials_link.html", "http://shop.example/x;jsessionid=1?q=1#f"},
        {"permissions.html", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        Watchdog watchdog(c.page, std::chrono::seconds(90));
        startWithFooter(c.page);
        std::string expected =
            !c.opened || c.opened[0] != '/' ? (c.opened ? c.opened : "") : portal->url(c.opened);
        // Each touch opens once, a second touch once again.
        for (int touch = 0; touch < 2; ++touch) {
            tapFooter();
            std::vector<std::string> opened;
            if (c.opened) {
                runUntil([&] {
                    for (auto& url : runtime->browser().takeUrls()) opened.push_back(url);
                    return !opened.empty();
                });
            }
            // Whatever else the touch would open comes meanwhile.
            for (auto& url : playSeconds(2.5)) opened.push_back(url);
            if (!c.opened) {
                EXPECT_TRUE(opened.empty()) << opened.front();
                continue;
            }
            ASSERT_EQ(opened.size(), 1u) << "touch " << touch;
            EXPECT_EQ(opened[0].rfind(expected, 0), 0u) << opened[0];
        }
        EXPECT_TRUE(shows(footer()));
        EXPECT_EQ(footer().location(), shownAt);
        EXPECT_EQ(logged("hunter2"), 0);
        if (!c.opened) {
            EXPECT_EQ(logged("web view: refused a page's file chooser"), 1);
        }
        TearDown();
    }
}

// The program's own standard error while the engine starts and shows every slot: no warning of
// the engine's or GTK's, from the game process or its web processes (which write there too).
TEST(WebEngineStartQuiet, TheEnginesProcessesSayNothingOnStandardError) {
    PortalProcess portal;
    ASSERT_GT(portal.port(), 0);
    std::string command = std::string(
                              "printf '%s\\n' '{\"cmd\":\"frames\",\"n\":150}' "
                              "'{\"cmd\":\"exit\"}' | ") +
                          MORUNDA_EXE + " --offscreen --control --web-engine --network --domain " +
                          portal.host() + " --push-domain " + portal.host() +
                          " --log-level error 2>&1 >/dev/null";
    FILE* program = popen(command.c_str(), "r");
    ASSERT_TRUE(program);
    std::string err;
    char chunk[4096];
    while (size_t n = fread(chunk, 1, sizeof chunk, program)) err.append(chunk, n);
    EXPECT_EQ(pclose(program), 0);
    for (const char* noise : {"a11y bus", "CRITICAL", "WARNING **", "Gtk-"}) {
        EXPECT_EQ(err.find(noise), std::string::npos) << noise << " in:\n" << err;
    }
    // The ads were there to be drawn: the portal served each slot's page.
    EXPECT_FALSE(portal.requestsTo("/ad/morunda/morunda_fotter.php").empty());
}

}  // namespace
