#pragma once
// Web views on WebKitGTK 4.1, rendered offscreen and pumped on the game thread. Built into the
// module that WebEngineViews loads; nothing else links it.
//
// GTK, fonts and the theme have been started by morunda_web_prepare on the loader thread;
// here the engine goes on in steps, one per pump, so that no frame carries much of it: the
// web context, then each view's object, then its window and its load. Each view lives in a
// GtkOffscreenWindow of its viewport's size, and all of them share one web process in
// bubblewrap's sandbox (GtkWebEngine.hpp says how the engine is set up and watched), with no
// scrollbars. A view whose web process ends (past its budget, or crashed) fails as a failed
// load does; at the end every process of the engine ends with it. Its pixels are taken with
// gtk_widget_draw only after the window reported damage, and a load completes once the page's
// title has been read by script. Links, redirects and frames pass through onLocationChanging first
// (a page may go to web addresses only); touches reach the page as synthesized button events,
// and only a navigation within such a touch counts as the player's (userGesture). A page's
// dialogs, windows and requests never reach the player (GtkViewGuard.hpp).

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "runtime/WebView.hpp"
#include "runtime/web/WebModule.hpp"

namespace rt {

class GtkWebView;
struct GtkWebEngine;

class GtkWebViews : public WebViews {
public:
    struct Limits {
        // Upper bound of one pump's work in the engine's main loop.
        double pumpBudgetMs = 4;
        int maxIterations = 64;
        // What a web process may take before it is ended.
        WebProcessBudget processes;
    };

    explicit GtkWebViews(WebLogSink log) : GtkWebViews(std::move(log), Limits{}) {}
    GtkWebViews(WebLogSink log, Limits limits);
    ~GtkWebViews() override;
    GtkWebViews(const GtkWebViews&) = delete;
    GtkWebViews& operator=(const GtkWebViews&) = delete;

    std::shared_ptr<WebView> create() override;
    bool pump() override;
    void firstFrameShown() override;
    void forEachView(const std::function<void(WebView&)>& fn) override;
    void setVisibleArea(const Rect& area) override;

private:
    void startStep();
    void shutDown();

    WebLogSink log_;
    Limits limits_;
    std::unique_ptr<GtkWebEngine> engine_;
    std::vector<std::weak_ptr<GtkWebView>> views_;
    std::vector<std::shared_ptr<GtkWebView>> live_;
    std::optional<Rect> visible_;
    bool startWanted_ = false;
};

}  // namespace rt
