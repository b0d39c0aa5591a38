#include "runtime/StopSignals.hpp"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <initializer_list>

namespace rt {

namespace {

std::atomic<int> received{0};
pthread_t mainThread;

void onStopSignal(int signal) {
    int none = 0;
    received.compare_exchange_strong(none, signal);
    // Only the thread a signal lands on sees its blocking call interrupted.
    if (!pthread_equal(pthread_self(), mainThread)) pthread_kill(mainThread, signal);
}

}  // namespace

void StopSignals::install() {
    mainThread = pthread_self();
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: the driver's read of its next line must come back.
    action.sa_flags = 0;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int StopSignals::pending() {
    return received.load(std::memory_order_relaxed);
}

const char* StopSignals::name(int signal) {
    switch (signal) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        default:
            break;
    }
    return "an unknown signal";
}

}  // namespace rt
