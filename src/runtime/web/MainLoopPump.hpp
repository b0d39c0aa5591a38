#pragma once
// Passes of a GLib main context run by hand, one step at a time, that can tell when the
// context has nothing to do without a whole pass. A pass prepares and checks every source
// (the web engine has hundreds); after one that found nothing, what it would wait on is kept:
// its file descriptors and its earliest timeout. Until one of those fds is ready, the timeout
// passes, or anything outside a pass calls into the context's users (engineCalled), the
// context is known to be idle, and one poll with no wait tells so.
//
// The context stays acquired by the thread that made this object, as a running GMainLoop
// keeps it: GLib wakes an owned context when another thread attaches a source to it, and
// otherwise not, so without the ownership such a source would show in no fd.

#include <glib.h>

#include <cstdint>
#include <vector>

namespace rt {

class MainLoopPump {
public:
    // `longestIdleMs`: a whole pass at least this often all the same, for what the owner's
    // own thread attaches outside this module (GLib signals no wakeup for that).
    explicit MainLoopPump(GMainContext* context, int longestIdleMs = 500);
    ~MainLoopPump();
    MainLoopPump(const MainLoopPump&) = delete;
    MainLoopPump& operator=(const MainLoopPump&) = delete;

    // One pass: prepare, query, poll without waiting, check, dispatch. True when some source
    // was ready (and was dispatched).
    bool iterate();

    // The last pass found nothing, nothing has happened since, and nothing waits: a pass now
    // would find nothing either. Costs a clock read and one poll.
    bool idle();

    // Code outside a pass called into GTK or the engine: what was kept no longer holds.
    // Holds for every pump of the process (they share the one context).
    static void engineCalled();

    bool owned() const { return owned_; }

private:
    GMainContext* context_;
    GPollFunc poll_;
    gint64 longestIdleUs_;
    bool owned_ = false;
    std::vector<GPollFD> fds_;
    // What the last pass that found nothing kept.
    bool kept_ = false;
    int keptFds_ = 0;
    gint64 keptAt_ = 0;
    gint64 dueAt_ = 0;
    uint64_t keptEpoch_ = 0;
};

}  // namespace rt
