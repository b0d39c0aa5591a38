#pragma once
// Web views on WebKitGTK 4.1, rendered offscreen and pumped on the game thread. Built into the
// module that WebEngineViews loads; nothing else links it.
//
// The engine costs tens of milliseconds to start, so it starts only after the backend has
// shown its first frame, and then in steps, one per pump: GTK, then the web context, then one
// view at a time. Until its view exists a WebView keeps its viewport and its load and hands
// them on. Each view lives in a GtkOffscreenWindow of its viewport's size, with its own web
// process, no hardware acceleration, an ephemeral context (nothing written under the
// player's home) and no scrollbars. Its pixels are taken with gtk_widget_draw only after the
// window reported damage, and a load completes once the page's title has been read by
// script. Links, redirects and frames pass through onLocationChanging first; touches reach
// the page as synthesized button events.

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/WebView.hpp"
#include "runtime/web/WebModule.hpp"

namespace rt {

class GtkWebView;

class GtkWebViews : public WebViews {
public:
    struct Limits {
        // Upper bound of one pump's work in the engine's main loop.
        double pumpBudgetMs;
        int maxIterations;
    };

    explicit GtkWebViews(WebLogSink log) : GtkWebViews(std::move(log), Limits{4, 64}) {}
    GtkWebViews(WebLogSink log, Limits limits);
    ~GtkWebViews() override;
    GtkWebViews(const GtkWebViews&) = delete;
    GtkWebViews& operator=(const GtkWebViews&) = delete;

    std::shared_ptr<WebView> create() override;
    void pump() override;
    void firstFrameShown() override;
    void forEachView(const std::function<void(WebView&)>& fn) override;

    // Whether the engine runs (false before the first frame and when it cannot start).
    bool running() const;
    bool failed() const;

private:
    struct Engine;
    void startStep();

    WebLogSink log_;
    Limits limits_;
    std::unique_ptr<Engine> engine_;
    std::vector<std::weak_ptr<GtkWebView>> views_;
    bool startWanted_ = false;
};

}  // namespace rt
