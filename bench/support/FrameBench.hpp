#pragma once
// What the screens' frame benchmarks share: a started game on the offscreen runtime with a
// save folder of its own, and the timing of its frames with the heap allocations they make.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "AllocCounter.hpp"
#include "app/Main.hpp"
#include "runtime/audio/RecordingAudio.hpp"
#include "runtime/offscreen/OffscreenRuntime.hpp"
#include "runtime/offscreen/ScriptedWebViews.hpp"

namespace benchsupport {

// The time a frame may take at 24 fps.
constexpr double FRAME_BUDGET_MS = 1000.0 / 24;

// Warm-up of a game left without a touch: past the frame the idle popup opens by itself and
// its opening animation, as in any game left alone that long, so that what is measured is the
// screen at rest as it stays.
constexpr int REST_WARMUP_FRAMES = Main::HOUCHI_FRAME_MAX + 72;

// Warm-up of a game played (taps, drags): past the first fever notice of a new game, a minute
// in, and its coming up, with every size of the art that wobbles or scrolls met once, as in
// any game played that long, so that what is measured is the screen in play as it stays, not
// the first show of what comes up by then.
constexpr int BUSY_WARMUP_FRAMES = static_cast<int>(Economy::FIRST_FEVER_DELAY * 24 / 1000) + 72;

// The game on the offscreen runtime, in a new folder of its own under the temp folder (so two
// runs at once never share one) that goes again with it. The benchmark sets up the economy
// and enters its screen.
class BenchGame {
public:
    BenchGame(const std::string& folderName, bool renderEveryFrame)
        : saveDir_(makeSaveDir(folderName)), runtime_(options(saveDir_, renderEveryFrame)) {
        // The offscreen recorders of sounds and ad addresses are the tests' instruments, not
        // the game's work: nobody reads them here, so they keep nothing that would grow.
        if (rt::ScriptedWebViews* web = runtime_.scriptedWeb()) web->keepLoads(false);
        main_ =
            std::make_shared<Main>(runtime_.platform(), AppConfig{"portal.bench", "push.bench", 7});
        runtime_.stage().addChild(main_);
        runtime_.ticker().addEnterFrame([this] { runtime_.audio().clearEvents(); });
    }

    ~BenchGame() {
        runtime_.stage().removeChild(main_.get());
        main_.reset();
        // The last saves must land before their folder goes.
        runtime_.store().waitIdle();
        std::filesystem::remove_all(saveDir_);
    }

    BenchGame(const BenchGame&) = delete;
    BenchGame& operator=(const BenchGame&) = delete;

    Main& main() { return *main_; }
    const Main& main() const { return *main_; }
    rt::OffscreenRuntime& runtime() { return runtime_; }

private:
    static std::filesystem::path makeSaveDir(const std::string& folderName) {
        std::string pattern = (std::filesystem::temp_directory_path() / folderName).string();
        pattern += "-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a save folder like " + pattern);
        return pattern;
    }

    static rt::RuntimeOptions options(const std::filesystem::path& dir, bool renderEveryFrame) {
        rt::RuntimeOptions o;
        o.saveDir = dir.string();
        o.renderEveryFrame = renderEveryFrame;
        o.logLevel = rt::LogLevel::Warn;
        return o;
    }

    std::filesystem::path saveDir_;
    rt::OffscreenRuntime runtime_;
    std::shared_ptr<Main> main_;
};

// Times each frame of a benchmark's loop and counts the heap allocations from its start to
// stop(), on all threads and on the game thread alone.
class FrameTimes {
public:
    // The counts start after the times' own buffer is made.
    FrameTimes() {
        times_.reserve(1 << 16);
        allocs0_ = testsupport::allocationCount();
        gameAllocs0_ = testsupport::threadAllocationCount();
    }

    template <class Step>
    void frame(Step&& step) {
        auto t0 = std::chrono::steady_clock::now();
        step();
        auto t1 = std::chrono::steady_clock::now();
        if (times_.size() < times_.capacity())
            times_.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        ++frames_;
    }

    // Ends the counting and sorts the times.
    void stop() {
        allocs_ = testsupport::allocationCount() - allocs0_;
        gameAllocs_ = testsupport::threadAllocationCount() - gameAllocs0_;
        std::sort(times_.begin(), times_.end());
    }

    double medianMs() const { return times_.empty() ? 0 : times_[times_.size() / 2]; }
    double p99Ms() const {
        return times_.empty() ? 0 : times_[std::min(times_.size() - 1, times_.size() * 99 / 100)];
    }

    void reportAllocations(benchmark::State& state) const {
        double n = static_cast<double>(std::max<uint64_t>(frames_, 1));
        // All threads, and the game thread alone (the save writer works on its own thread).
        state.counters["allocs_per_frame"] = static_cast<double>(allocs_) / n;
        state.counters["game_thread_allocs_per_frame"] = static_cast<double>(gameAllocs_) / n;
    }

private:
    std::vector<double> times_;
    uint64_t allocs0_ = 0;
    uint64_t gameAllocs0_ = 0;
    uint64_t allocs_ = 0;
    uint64_t gameAllocs_ = 0;
    uint64_t frames_ = 0;
};

}  // namespace benchsupport
