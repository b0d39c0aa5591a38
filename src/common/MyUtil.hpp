#pragma once
// Small helpers every part of the game shares: a random integer in a range, drawn from one
// seedable generator (so a run can be repeated), and opening a URL in the system browser.
// Main owns the one instance and hands it to whoever needs it.

#include <cstdint>
#include <random>
#include <string_view>

#include "runtime/Browser.hpp"

class MyUtil {
public:
    MyUtil(rt::Browser& browser, uint64_t seed) : browser_(browser), random_(seed) {}

    void seed(uint64_t value) { random_.seed(value); }
    // A real drawn uniformly from [0, 1).
    double random();
    // ⌊r × (highest − lowest + 1)⌋ + lowest, both ends included; (0, −1) gives 0.
    int32_t xGetRandom(int32_t lowest, int32_t highest);
    // Opens the URL; whatever goes wrong is left to the browser's log line.
    void webOpen(std::string_view url);

private:
    rt::Browser& browser_;
    std::mt19937_64 random_;
};
