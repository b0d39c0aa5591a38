#include "runtime/web/MainLoopPump.hpp"

namespace rt {

namespace {

// Bumped by every call into the context's users outside a pass and by every pass that did
// something: a kept idle state of an older count is stale. One thread pumps, so no atomics.
uint64_t epoch = 0;

}  // namespace

MainLoopPump::MainLoopPump(GMainContext* context, int longestIdleMs)
    : context_(context),
      poll_(g_main_context_get_poll_func(context)),
      longestIdleUs_(gint64{longestIdleMs} * 1000),
      fds_(16) {
    g_main_context_ref(context_);
    owned_ = g_main_context_acquire(context_);
}

MainLoopPump::~MainLoopPump() {
    if (owned_) g_main_context_release(context_);
    g_main_context_unref(context_);
}

void MainLoopPump::engineCalled() {
    ++epoch;
}

bool MainLoopPump::iterate() {
    kept_ = false;
    // Another thread owns the context: GLib's own pass, which then does nothing.
    if (!owned_) {
        ++epoch;
        return g_main_context_iteration(context_, FALSE);
    }
    gint64 start = g_get_monotonic_time();
    gint priority = G_MAXINT;
    gboolean readyBefore = g_main_context_prepare(context_, &priority);
    gint timeout = 0;
    int n = 0;
    while ((n = g_main_context_query(context_, priority, &timeout, fds_.data(),
                                     static_cast<gint>(fds_.size()))) >
           static_cast<int>(fds_.size()))
        fds_.resize(static_cast<size_t>(n));
    int polled = n > 0 ? poll_(fds_.data(), static_cast<guint>(n), 0) : 0;
    gboolean ready = g_main_context_check(context_, priority, fds_.data(), n);
    g_main_context_dispatch(context_);
    // Kept only when nothing at all was seen: an fd that polled ready yet dispatched nothing
    // may be the wakeup that check has just drained, for a change not in this pass's fds.
    if (readyBefore || ready || polled != 0 || timeout == 0) {
        ++epoch;
        return ready;
    }
    kept_ = true;
    keptFds_ = n;
    keptAt_ = start;
    // The timeout counts from the context's time, read in prepare, after `start`: due a
    // little early at worst.
    dueAt_ = timeout < 0 ? G_MAXINT64 : start + gint64{timeout} * 1000;
    keptEpoch_ = epoch;
    return false;
}

bool MainLoopPump::idle() {
    if (!kept_ || keptEpoch_ != epoch) return false;
    gint64 now = g_get_monotonic_time();
    if (now >= dueAt_ || now - keptAt_ >= longestIdleUs_) return false;
    // Any fd ready, or a failed poll: a whole pass.
    return keptFds_ == 0 || poll_(fds_.data(), static_cast<guint>(keptFds_), 0) == 0;
}

}  // namespace rt
