#pragma once
// SIGINT, SIGTERM and SIGHUP ask the program to end. Once install() has run, the handler
// only notes which came; the backends look at pending() between frames and end as a closed
// window does, saving first, and the log says which signal it was. A blocking read of the
// main thread (the automation driver's input) is interrupted: a signal that lands on another
// thread is passed on to the main one.

namespace rt {

class StopSignals {
public:
    // Call from the main thread, before the backends start.
    static void install();
    // The signal received, or 0.
    static int pending();
    // "SIGTERM", "SIGINT" or "SIGHUP".
    static const char* name(int signal);
};

}  // namespace rt
