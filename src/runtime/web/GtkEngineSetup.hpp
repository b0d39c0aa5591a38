#pragma once
// How the web engine is set up for small ad panes: what its web context and its views'
// settings hold, in one place, apart from the views that use them.
//
// The views share one web process: seven views cost one process instead of seven (each
// holds its own copy of the engine's heaps and caches, about 40 MB). The engine's memory
// pressure handler gets a limit, so it drops its caches early and ends a process that goes
// far past it, and the features no ad here needs (WebGL, media, audio, the back-forward
// cache, databases) are off.

#include <webkit2/webkit2.h>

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

}  // namespace rt
