/*
 * Reads the real clocks: monotonicMs counts from the moment of construction, while wallMs follows
 * the system time and can jump either way.
 */
#include "runtime/Clock.hpp"

#include <chrono>

namespace rt {

namespace {
int64_t steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

SystemClock::SystemClock() : startNs_(steadyNs()) {}

double SystemClock::monotonicMs() const {
    // The integer subtraction comes first, so no nanoseconds are lost; 1500000 ns gives 1.5.
    return static_cast<double>(steadyNs() - startNs_) / 1e6;
}

double SystemClock::wallMs() const {
    return static_cast<double>(std::chrono::duration_cast<std::chrono::microseconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count()) /
           1000.0;
}

}  // namespace rt
