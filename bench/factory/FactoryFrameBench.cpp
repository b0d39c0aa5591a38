// One whole frame of the game on the factory screen, rendered offscreen every frame: all
// thirteen floors open with 40 devices each, the bar tapped every other frame (grain and number
// effects running), and the list dragged and let go every second so that it glides and springs
// back. Reports the median frame time, its share of the 41.7 ms a frame may take at 24 fps, and
// the heap allocations per frame. The rest frame is also timed after the sleep the window's
// loop takes between frames, as the real program meets it, with its caches gone.

#include <benchmark/benchmark.h>

#include <time.h>
#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "../support/FrameBench.hpp"
#include "app/SaveArray.hpp"
#include "factory/GameScene.hpp"
#include "factory/MsgPro.hpp"

namespace {

using benchsupport::FRAME_BUDGET_MS;
constexpr int32_t DEVICES_PER_FLOOR = 40;
// A drag each second: down near the bottom of the list, up by a random-free fixed stroke.
constexpr int DRAG_PERIOD = 24;

// What the player does between frames; the whole frame has both. NO_RENDER runs the frame's
// logic alone (Main, the screen, the timelines), without drawing. NEWS shows the news ticker
// with the longest headline, which glides through its panel again and again.
enum Input : int64_t { NONE = 0, TAPS = 1, DRAGS = 2, BOTH = 3, NO_RENDER = 4, NEWS = 8 };

class FactoryFrame {
public:
    explicit FactoryFrame(int64_t input)
        : input_(input),
          game_("morunda-bench-factory", (input & NO_RENDER) == 0),
          runtime_(game_.runtime()),
          main_(game_.main()) {
        Economy& e = main_.economy;
        e.gameStartFlg = 1;
        e.tutoFlg = 7;
        for (int32_t i = 0; i < GamePro::FLOOR_NUM_MAX; ++i) {
            SaveArray::set(e.floorOpenFlgArray, i, 1);
            SaveArray::set(e.souchiNumArray, i, DEVICES_PER_FLOOR);
        }
        e.culcAllMps();
        if (input_ & NEWS) e.totalMakeMoney = 5000;
        main_.toGame();
        runtime_.runFrames(12);  // the frame-rate gate and the offline-earnings cycle
        scene_ = dynamic_cast<GameScene*>(main_.currentScreen());
        if ((input_ & NEWS) && scene_) {
            std::string_view longest;
            for (std::string_view text : MsgPro::FLOOR_MSG_ARRAY)
                if (text.size() > longest.size()) longest = text;
            scene_->news.setNews(longest);
        }
        // A rendered frame also times its logic (input to the render phase): the logic after
        // a render, with the caches the drawing left, costs more than the logic case's.
        if ((input_ & NO_RENDER) == 0) {
            logicUs_.reserve(1 << 16);
            runtime_.ticker().setPhaseObserver([this](rt::Ticker::Phase phase) {
                if (phase != rt::Ticker::Phase::Render || logicUs_.size() == logicUs_.capacity())
                    return;
                logicUs_.push_back(
                    std::chrono::duration<double, std::micro>(Clock::now() - stepStart_).count());
            });
        }
        // Warm-up: glyphs of every digit, textures, the effect pools grown, the fever notice
        // up; left alone, the idle popup opened.
        int warmup = (input_ & (TAPS | DRAGS)) ? benchsupport::BUSY_WARMUP_FRAMES
                                               : benchsupport::REST_WARMUP_FRAMES;
        for (int i = 0; i < warmup; ++i) step();
        logicUs_.clear();
    }

    FactoryFrame(const FactoryFrame&) = delete;
    FactoryFrame& operator=(const FactoryFrame&) = delete;

    // One frame of play: input between frames as a player gives it, then the frame. Kept out
    // of line so that callgrind can count it alone (--toggle-collect='*FactoryFrame::step*').
    [[gnu::noinline]] void step() {
        stepStart_ = Clock::now();
        ++frame_;
        if ((input_ & TAPS) && scene_ && frame_ % 2 == 0) tapBar();
        if ((input_ & DRAGS) && frame_ % DRAG_PERIOD == 0) drag();
        // The same headline for good: its glide comes back every few seconds.
        if ((input_ & NEWS) && scene_) scene_->news.newsReloadCnt = 0;
        runtime_.runFrames(1);
    }

    const rt::RenderStats& renderStats() { return runtime_.renderer().stats(); }

    // Median microseconds of the rendered frames' logic (none in the logic case).
    double logicMedianUs() {
        if (logicUs_.empty()) return 0;
        auto mid = logicUs_.begin() + static_cast<long>(logicUs_.size() / 2);
        std::nth_element(logicUs_.begin(), mid, logicUs_.end());
        return *mid;
    }

private:
    void tapBar() {
        rt::DisplayObject* bar = scene_->chara_field.tapClip();
        if (!bar || !scene_->chara_field_mc.visible) return;
        rt::Rect box = bar->stageBounds();
        rt::Point centre{box.x + box.w / 2, box.y + box.h / 2};
        runtime_.pointerDown(centre);
        runtime_.pointerUp(centre);
    }

    // Alternately up and down the list, each stroke fast enough to glide on.
    void drag() {
        double from = (frame_ / DRAG_PERIOD) % 2 == 0 ? 700 : 300;
        double to = from == 700 ? 300 : 700;
        runtime_.pointerDown({320, from});
        for (int i = 1; i <= 8; ++i) runtime_.pointerMove({320, from + (to - from) * i / 8});
        runtime_.pointerUp({320, to});
    }

    using Clock = std::chrono::steady_clock;

    int64_t input_;
    benchsupport::BenchGame game_;
    rt::OffscreenRuntime& runtime_;
    Main& main_;
    GameScene* scene_ = nullptr;
    int64_t frame_ = 0;
    Clock::time_point stepStart_;
    std::vector<double> logicUs_;
};

void BM_FactoryFrame(benchmark::State& state) {
    FactoryFrame game(state.range(0));
    benchsupport::FrameTimes times;
    for (auto _ : state) times.frame([&] { game.step(); });
    times.stop();
    const rt::RenderStats& stats = game.renderStats();
    state.counters["partial_frames"] = static_cast<double>(stats.framesPartial);
    state.counters["unchanged_frames"] = static_cast<double>(stats.framesUnchanged);
    double median = times.medianMs();
    state.counters["median_ms"] = median;
    state.counters["share_of_frame"] = median / FRAME_BUDGET_MS;
    if (double logic = game.logicMedianUs(); logic > 0) state.counters["logic_median_us"] = logic;
    times.reportAllocations(state);
}

// A measured frame after a sleep, out of line so that callgrind can count these alone
// (--toggle-collect='*stepAfterSleep*'), without the warm-up's.
[[gnu::noinline]] void stepAfterSleep(FactoryFrame& game) {
    game.step();
}

// The frame at rest as the real program meets it: after the sleep until the next frame is
// due, when what the frame reads has left the caches. The time is the game thread's CPU time,
// so the sleep is not in it.
void BM_FactoryFrameAfterSleep(benchmark::State& state) {
    FactoryFrame game(NONE);
    std::vector<double> us;
    us.reserve(1 << 12);
    const auto pause = std::chrono::microseconds(state.range(0));
    auto cpuUs = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
    };
    for (auto _ : state) {
        std::this_thread::sleep_for(pause);
        double t0 = cpuUs();
        stepAfterSleep(game);
        if (us.size() < us.capacity()) us.push_back(cpuUs() - t0);
    }
    std::sort(us.begin(), us.end());
    double median = us.empty() ? 0 : us[us.size() / 2];
    state.counters["median_ms"] = median / 1000;
    state.counters["share_of_frame"] = median / 1000 / FRAME_BUDGET_MS;
}
BENCHMARK(BM_FactoryFrameAfterSleep)
    ->ArgName("sleep_us")
    ->Arg(0)
    ->Arg(40000)
    ->Iterations(480)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_FactoryFrame)
    ->ArgName("input")
    ->Arg(BOTH)
    ->Arg(NONE)
    ->Arg(NEWS)
    ->Arg(TAPS)
    ->Arg(DRAGS)
    ->Arg(BOTH | NO_RENDER)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
