#pragma once
// The desktop's web views: WebKitGTK, kept out of the program's start. The engine's libraries
// are large enough that linking them would add tens of milliseconds before the first frame,
// so they live in a module (morunda_webkit) that is loaded on a worker thread once the first
// frame has been shown; GTK itself then starts on the game thread, in steps, one per pump.
// Until then each view keeps its viewport and its load and hands them on. When the module or
// GTK cannot start, waiting loads fail and later ones are refused, with one log line.

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/Log.hpp"
#include "runtime/WebView.hpp"
#include "runtime/web/WebModule.hpp"

namespace rt {

class EngineView;

class WebEngineViews : public WebViews {
public:
    // `modulePath` empty: $MORUNDA_WEB_MODULE, else the module the build made. `budget`: what
    // a web process may take before it is ended.
    explicit WebEngineViews(Log& log, std::string modulePath = {},
                            WebProcessBudget budget = WebProcessBudget{});
    ~WebEngineViews() override;
    WebEngineViews(const WebEngineViews&) = delete;
    WebEngineViews& operator=(const WebEngineViews&) = delete;

    std::shared_ptr<WebView> create() override;
    bool pump() override;
    void firstFrameShown() override;
    void forEachView(const std::function<void(WebView&)>& fn) override;
    void setVisibleArea(const Rect& area) override;

    // The module is loaded and its views made (false before the first frame, or on failure).
    bool engineReady() const { return engine_ != nullptr; }
    bool engineFailed() const { return failed_; }

private:
    void startLoading();
    void finishLoading();
    void fail(const std::string& why);
    std::vector<std::shared_ptr<EngineView>> live();

    Log& log_;
    std::string modulePath_;
    WebProcessBudget budget_;
    WebLogSink sink_;
    std::vector<std::weak_ptr<EngineView>> views_;
    std::unique_ptr<WebViews> engine_;
    std::thread loader_;
    std::atomic<bool> loaded_{false};
    void* handle_ = nullptr;
    std::string loadError_;
    std::optional<Rect> visible_;
    bool prepared_ = false;
    bool firstFrame_ = false;
    bool loading_ = false;
    bool failed_ = false;
};

}  // namespace rt
