#pragma once
// The web engine behind the views, apart from the views themselves: how it is set up for
// small ad panes, the watch on its processes, and its end.
//
// The views share one web process: seven views cost one process instead of seven (each
// holds its own copy of the engine's heaps and caches, about 40 MB). The engine's memory
// pressure handler gets a limit, so it drops its caches early and ends a process that goes
// far past it, and the features no ad here needs (WebGL, media, audio, the back-forward
// cache, databases) are off.
//
// The shared process is started by a blank page of the engine's own (the anchor) before any
// ad view exists, and the views join it once it has shown that page. Views made while the
// process still started could each start one of their own; the engine then ends one of them,
// and the loads it had taken neither finish nor fail (on a loaded machine, one start in ten).
// When the shared process ends (past its budget, or crashed), the views reloading at once meet
// the same race, or each start a process of their own: they drop their engine objects and
// join a new anchor's process as they joined the first.

#include <webkit2/webkit2.h>

#include <chrono>
#include <memory>

#include "runtime/web/MainLoopPump.hpp"
#include "runtime/web/WebModule.hpp"
#include "runtime/web/WebProcessWatch.hpp"

namespace rt {

struct GtkEngineLimits {
    // Where the engine's memory pressure handler starts dropping caches (a third of it),
    // drops them hard (a half) and ends the process (`killShare` of it).
    unsigned memoryLimitMb = 384;
    double killShare = 1.5;
    // How often each process looks at its own memory, in seconds.
    double pollS = 1;
};

// How long the ad views wait for the shared process to show the anchor before they are made
// all the same (a process that cannot start is then met by each view's own load).
inline constexpr std::chrono::seconds ANCHOR_WAIT{10};

// A new ephemeral context (nothing written under the player's home), its web processes in
// bubblewrap's sandbox and kept to one across sites. Needs GTK started.
WebKitWebContext* makeWebContext(const GtkEngineLimits& limits = {});
// The settings every view gets.
WebKitSettings* makeViewSettings();

// What the views share: the context, their settings, the main loop and the watch on the
// processes. Started in steps by GtkWebViews; the views' own engine objects go before it ends.
struct GtkWebEngine {
    enum class Stage { Off, Gtk, Context, Failed };
    Stage stage = Stage::Off;
    WebKitWebContext* context = nullptr;
    WebKitSettings* settings = nullptr;
    std::unique_ptr<MainLoopPump> loop;

    GtkWebEngine(const WebProcessBudget& budget, const WebLogSink& log)
        : log_(log), watch_(budget) {}
    ~GtkWebEngine() { shutDown(); }
    GtkWebEngine(const GtkWebEngine&) = delete;
    GtkWebEngine& operator=(const GtkWebEngine&) = delete;

    void makeContext();
    // The anchor and its load, which starts the shared web process.
    void makeAnchor();
    bool hasAnchor() const { return anchor_ != nullptr; }
    // Once after the shared process has ended: true, and the anchor is gone, to be made anew.
    bool takeLostProcess();
    // The view every ad view is related to, once its process is up; nothing before.
    WebKitWebView* sharedProcessView();
    // At most once a second (earlier calls return at once): a web process past its budget is
    // killed, and the views it served learn it from the engine as of a crash.
    void watch();
    // The context goes, and every child of the engine ends on its own once the main loop has
    // passed the last messages on; one that does not within half a second (a page spinning in
    // its script) is killed. Either way none outlives the game.
    void shutDown();

private:
    static void onAnchorLoad(WebKitWebView*, WebKitLoadEvent event, gpointer data);
    static gboolean onAnchorFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer data);
    static void onAnchorEnded(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data);
    void dropAnchor();

    const WebLogSink& log_;
    WebKitWebView* anchor_ = nullptr;
    bool anchorAnswered_ = false;
    bool anchorLost_ = false;
    std::chrono::steady_clock::time_point anchorAt_{};
    WebProcessWatch watch_;
    std::chrono::steady_clock::time_point watchedAt_{};
};

}  // namespace rt
