#pragma once
// A stand-in for the game's frame loop: poll() once every frame of 1/24 s, as the ticker does.
// It only counts; the slowest poll is printed at the end of the run for whoever measures.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#include "runtime/Http.hpp"

namespace nettest {

constexpr auto FRAME = std::chrono::milliseconds(41);
// Ten seconds of frames; only a hung request ever gets this far.
constexpr int MAX_FRAMES = 240;

struct LoopStats {
    int frames = 0;
    bool finished = false;
};

inline std::chrono::microseconds& slowestPoll() {
    static std::chrono::microseconds slowest{0};
    return slowest;
}

// Runs frames until `done` holds (checked after each poll) or MAX_FRAMES have run.
inline LoopStats runFrames(rt::Http& http, const std::function<bool()>& done,
                           int maxFrames = MAX_FRAMES) {
    LoopStats stats;
    while (stats.frames < maxFrames) {
        auto before = std::chrono::steady_clock::now();
        http.poll();
        auto spent = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - before);
        slowestPoll() = std::max(slowestPoll(), spent);
        ++stats.frames;
        if (done()) {
            stats.finished = true;
            return stats;
        }
        std::this_thread::sleep_for(FRAME);
    }
    return stats;
}

}  // namespace nettest
