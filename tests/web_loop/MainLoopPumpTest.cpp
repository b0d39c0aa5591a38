/*
 * Checks when a MainLoopPump may report its GLib context as idle, which lets passes be skipped.
 * LoopFixture owns a private context, a pump on it and sources that add to one counter; settle()
 * runs passes until the pump calls itself idle. The tests then cause an event, expect idle() to
 * turn false before a further pass, and read the counter to see that the event was dispatched
 * once. Contexts held by another thread and the limit on how long an idle state is believed have
 * tests of their own.
 */
#include "runtime/web/MainLoopPump.hpp"

#include <glib-unix.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

// Removing the source after its first dispatch makes the counter tell how many sources ran, not
// how many passes.
gboolean countOnce(gpointer data) {
    ++*static_cast<int*>(data);
    return G_SOURCE_REMOVE;
}

// A context of the test's own with one pump on it, and sources that count their dispatches.
class LoopFixture {
public:
    // The default of ten seconds is far beyond the sleeps used here, so an idle state ends through
    // the tested event and not through its age.
    explicit LoopFixture(int longestIdleMs = 10'000)
        : context_(g_main_context_new()),
          pump_(std::make_unique<rt::MainLoopPump>(context_, longestIdleMs)) {}
    // The order matters: the pump goes while its context still exists, the sources go before the
    // descriptors they watch are closed, and the context's reference is dropped last.
    ~LoopFixture() {
        pump_.reset();
        for (GSource* s : sources_) {
            g_source_destroy(s);
            g_source_unref(s);
        }
        if (pipe_[0] >= 0) close(pipe_[0]);
        if (pipe_[1] >= 0) close(pipe_[1]);
        g_main_context_unref(context_);
    }

    GMainContext* context() { return context_; }
    rt::MainLoopPump& pump() { return *pump_; }
    // Sources hold this field's address, so the fixture must stay in place while they are
    // attached.
    int dispatched = 0;

    // Takes over the caller's reference. The context holds one of its own, so the pointer stays
    // valid after countOnce has removed the source, until the destructor releases it.
    GSource* attach(GSource* source) {
        g_source_set_callback(source, countOnce, &dispatched, nullptr);
        g_source_attach(source, context_);
        sources_.push_back(source);
        return source;
    }
    GSource* idleSource() { return attach(g_idle_source_new()); }

    // A source that is never ready until someone sets its ready time.
    GSource* sleeper() {
        // Static because GLib keeps the pointer to this table. With no prepare or check function,
        // the ready time alone makes the source ready.
        static GSourceFuncs funcs = {nullptr,
                                     nullptr,
                                     [](GSource* s, GSourceFunc fn, gpointer data) -> gboolean {
                                         // A ready time that has passed would trigger a dispatch
                                         // at each later pass, so it is cleared first; the source
                                         // itself stays attached.
                                         g_source_set_ready_time(s, -1);
                                         fn(data);
                                         return G_SOURCE_CONTINUE;
                                     },
                                     nullptr,
                                     nullptr,
                                     nullptr};
        GSource* s = g_source_new(&funcs, sizeof(GSource));
        g_source_set_ready_time(s, -1);
        g_source_set_callback(
            s, [](gpointer d) -> gboolean { return countOnce(d); }, &dispatched, nullptr);
        g_source_attach(s, context_);
        sources_.push_back(s);
        return s;
    }

    // The read end of a pipe, watched.
    void watchPipe() {
        ASSERT_EQ(pipe(pipe_), 0);
        GSource* s = g_unix_fd_source_new(pipe_[0], G_IO_IN);
        GUnixFDSourceFunc take = [](int fd, GIOCondition, gpointer d) -> gboolean {
            char c;
            // The byte must be taken out, or the pipe stays readable and the counter rises with
            // each pass.
            EXPECT_EQ(read(fd, &c, 1), 1);
            ++*static_cast<int*>(d);
            return G_SOURCE_CONTINUE;
        };
        g_source_set_callback(s, G_SOURCE_FUNC(take), &dispatched, nullptr);
        g_source_attach(s, context_);
        sources_.push_back(s);
    }
    void writePipe() { ASSERT_EQ(write(pipe_[1], "x", 1), 1); }

    // Passes until the context is known idle (bounded): a pass that only took a wakeup
    // dispatches nothing, yet keeps nothing either.
    void settle() {
        // After 100 passes it returns without a verdict, so callers check idle() themselves.
        for (int i = 0; i < 100; ++i) {
            if (!pump_->iterate() && pump_->idle()) return;
        }
    }

private:
    GMainContext* context_;
    std::unique_ptr<rt::MainLoopPump> pump_;
    std::vector<GSource*> sources_;
    // -1 marks an end that was never opened, which the destructor leaves alone.
    int pipe_[2] = {-1, -1};
};

// Joining before it returns guarantees that the change is complete when the caller next asks
// idle().
void onOtherThread(const std::function<void()>& fn) {
    std::thread t(fn);
    t.join();
}

struct WakeCase {
    const char* name;
    std::function<void(LoopFixture&)> before;  // while the loop still runs
    std::function<void(LoopFixture&)> after;   // once it is known idle
};

TEST(WebMainLoopPump, WhatComesAfterAnIdlePassEndsTheIdleAndIsDispatchedAtTheNextPass) {
    // Filled in by one case's before step and read by its after step; both capture it by
    // reference.
    GSource* sleeping = nullptr;
    const WakeCase cases[] = {
        {"a source attached from another thread", nullptr,
         [](LoopFixture& f) {
             // Not registered with the fixture: after the unref the context holds the last
             // reference, and countOnce ends the source.
             GSource* s = g_idle_source_new();
             g_source_set_callback(s, countOnce, &f.dispatched, nullptr);
             onOtherThread([&] { g_source_attach(s, f.context()); });
             g_source_unref(s);
         }},
        {"a ready time set from another thread", [&](LoopFixture& f) { sleeping = f.sleeper(); },
         [&](LoopFixture&) { onOtherThread([&] { g_source_set_ready_time(sleeping, 0); }); }},
        {"a watched fd that became readable", [](LoopFixture& f) { f.watchPipe(); },
         [](LoopFixture& f) { f.writePipe(); }},
        {"a timeout that came due", [](LoopFixture& f) { f.attach(g_timeout_source_new(200)); },
         [](LoopFixture&) { std::this_thread::sleep_for(std::chrono::milliseconds(250)); }},
        {"a source the owner's thread attached, announced", nullptr,
         [](LoopFixture& f) {
             // GLib does not wake a context for a source attached by the thread that owns it, so
             // engineCalled() has to announce it.
             f.idleSource();
             rt::MainLoopPump::engineCalled();
         }},
    };
    for (const WakeCase& c : cases) {
        SCOPED_TRACE(c.name);
        LoopFixture f;
        ASSERT_TRUE(f.pump().owned());
        if (c.before) c.before(f);
        f.settle();
        ASSERT_TRUE(f.pump().idle());
        // Asking must not use anything up, or a second caller would get another answer.
        ASSERT_TRUE(f.pump().idle()) << "a second look changes nothing";
        c.after(f);
        // Checked before any further pass: the event itself ends the idle, and settle() then
        // dispatches it.
        EXPECT_FALSE(f.pump().idle());
        f.settle();
        EXPECT_EQ(f.dispatched, 1);
        EXPECT_TRUE(f.pump().idle()) << "idle again once it was taken";
    }
}

TEST(WebMainLoopPump, APassThatDispatchedKeepsNothingAndAFarTimeoutKeepsTheIdle) {
    LoopFixture f;
    // Due in a minute, so it stays pending throughout; the count of 1 below comes from the idle
    // source.
    f.attach(g_timeout_source_new(60'000));
    f.idleSource();
    EXPECT_FALSE(f.pump().idle()) << "before any pass";
    EXPECT_TRUE(f.pump().iterate());
    EXPECT_EQ(f.dispatched, 1);
    EXPECT_FALSE(f.pump().idle()) << "the last pass dispatched";
    f.settle();
    EXPECT_TRUE(f.pump().idle());
    EXPECT_EQ(f.dispatched, 1);
}

TEST(WebMainLoopPump, AnIdleStateIsCheckedByAWholePassAtLeastOnceInItsLongestIdle) {
    LoopFixture f(200);
    f.settle();
    ASSERT_TRUE(f.pump().idle());
    // 250 ms outlasts the limit of 200 ms given above, though nothing has happened on the context.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    EXPECT_FALSE(f.pump().idle());
    // The pass finds nothing to dispatch, yet having looked is enough to renew the idle state.
    EXPECT_FALSE(f.pump().iterate());
    EXPECT_TRUE(f.pump().idle());
}

TEST(WebMainLoopPump, AContextOwnedByAnotherThreadIsNeverTakenForIdle) {
    GMainContext* context = g_main_context_new();
    // held tells the test that the context is taken; done tells the owner to let it go.
    std::atomic<bool> held{false}, done{false};
    std::thread owner([&] {
        ASSERT_TRUE(g_main_context_acquire(context));
        held = true;
        while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        g_main_context_release(context);
    });
    while (!held) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    {
        // The inner scope destroys the pump while the other thread still holds the context, and
        // before the context is released.
        rt::MainLoopPump pump(context);
        EXPECT_FALSE(pump.owned());
        EXPECT_FALSE(pump.iterate());
        EXPECT_FALSE(pump.idle());
    }
    done = true;
    owner.join();
    g_main_context_unref(context);
}

}  // namespace
