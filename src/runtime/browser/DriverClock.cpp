/*
 * Computes both times at each call, from a browser reading plus stored offsets.
 */
#include "runtime/browser/DriverClock.hpp"

#include <emscripten.h>

namespace rt {

namespace {
// clang-format off
EM_JS(double, js_date_now, (), { return Date.now(); });
// clang-format on
}  // namespace

DriverClock::DriverClock() : start_(emscripten_get_now()) {}

double DriverClock::nowWall() {
    return js_date_now();
}

// Counts from construction: made at 500, read at 800 with 100 added, it gives 400.
double DriverClock::monotonicMs() const {
    return emscripten_get_now() - start_ + ahead_;
}

double DriverClock::wallMs() const {
    return nowWall() + ahead_ + wallAhead_;
}

}  // namespace rt
