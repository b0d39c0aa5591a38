#pragma once
// The web engine behind the views, apart from the views themselves: how it is set up for
// small ad panes, the watch on its processes, and its end.
//
// The views share one web process: seven views cost one process instead of seven (each
// holds its own copy of the engine's heaps and caches, about 40 MB). The engine's memory
// pressure handler gets a limit, so it drops its caches early and ends a process that goes
// far past it, and the features no ad here needs (WebGL, media, audio, the back-forward
// cache, databases) are off.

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
    // At most once a second (earlier calls return at once): a web process past its budget is
    // killed, and the views it served learn it from the engine as of a crash.
    void watch();
    // The context goes, and every child of the engine ends on its own once the main loop has
    // passed the last messages on; one that does not within half a second (a page spinning in
    // its script) is killed. Either way none outlives the game.
    void shutDown();

private:
    const WebLogSink& log_;
    WebProcessWatch watch_;
    std::chrono::steady_clock::time_point watchedAt_{};
};

}  // namespace rt
