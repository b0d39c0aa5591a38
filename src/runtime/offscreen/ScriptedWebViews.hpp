#pragma once
// Web views without an engine, for unit tests and the offscreen backend. A load stays under
// way until the test (or an answer rule) completes or fails it; a page can be made to leave
// for another address as a touched link or a redirect would. A completed page is drawn as a
// plain plate of the viewport's size, so screenshots show where the views are.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Log.hpp"
#include "runtime/WebView.hpp"

namespace rt {

class ScriptedWebView : public WebView {
public:
    explicit ScriptedWebView(Log& log) : log_(log) {}

    void setViewport(std::optional<Rect> viewport) override;
    std::optional<Rect> viewport() const override { return viewport_; }
    bool loadURL(const std::string& url) override;
    void stop() override;
    std::string location() const override { return location_; }
    std::string title() const override { return title_; }
    const WebPixels* pixels() const override;
    void touch(TouchType type, Point inView) override;

    // The test's side of the engine.
    bool loading() const { return loading_; }
    // The address of the load under way, empty when none.
    const std::string& pendingUrl() const { return pending_; }
    const std::string& lastRequested() const { return lastRequested_; }
    // Every address given to loadURL, oldest first; cleared by the call.
    std::vector<std::string> takeLoads();
    // Whether loadURL keeps its address for takeLoads (on by default). Benchmarks turn it off:
    // nobody takes them there, and each kept address is a heap copy the game never makes.
    void keepLoads(bool on) { keepLoads_ = on; }
    // The load under way finishes with this title (false when none runs).
    bool complete(const std::string& title);
    bool fail(const std::string& error = "could not connect");
    // The page asks to go to `url` (a touched link when `userGesture`). Returns whether the
    // view followed; a followed address is then loading.
    bool navigate(const std::string& url, bool userGesture = true);
    // Touches the view received, in view units.
    const std::vector<std::pair<TouchType, Point>>& touches() const { return touches_; }

private:
    void paint();

    Log& log_;
    std::optional<Rect> viewport_;
    std::string location_;
    std::string title_;
    std::string pending_;
    std::string lastRequested_;
    bool loading_ = false;
    bool painted_ = false;
    bool keepLoads_ = true;
    std::vector<std::string> loads_;
    std::vector<std::pair<TouchType, Point>> touches_;
    std::vector<uint32_t> plate_;
    WebPixels pixels_;
};

class ScriptedWebViews : public WebViews {
public:
    // How a load is answered at the next pump: a title, or nothing to leave it running.
    struct Answer {
        bool ok = true;
        std::string title;
    };
    using AnswerRule = std::function<std::optional<Answer>(const std::string& url)>;

    explicit ScriptedWebViews(Log& log) : log_(log) {}

    std::shared_ptr<WebView> create() override;
    bool pump() override;
    void forEachView(const std::function<void(WebView&)>& fn) override;

    // Live views, oldest first.
    std::vector<std::shared_ptr<ScriptedWebView>> views();
    // The live view whose last loadURL went to an address with this part.
    ScriptedWebView* find(std::string_view urlPart);
    void setAnswerRule(AnswerRule rule) { rule_ = std::move(rule); }
    uint64_t pumps() const { return pumps_; }
    // Sets keepLoads on every view, those made later too.
    void keepLoads(bool on);

private:
    Log& log_;
    std::vector<std::weak_ptr<ScriptedWebView>> views_;
    AnswerRule rule_;
    uint64_t pumps_ = 0;
    bool keepLoads_ = true;
};

}  // namespace rt
