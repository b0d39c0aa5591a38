// One whole frame of the game on the factory screen, rendered offscreen every frame: all
// thirteen floors open with 40 devices each, the bar tapped every other frame (grain and number
// effects running), and the list dragged and let go every second so that it glides and springs
// back. Reports the median frame time, its share of the 41.7 ms a frame may take at 24 fps, and
// the heap allocations per frame.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AllocCounter.hpp"
#include "app/Main.hpp"
#include "app/SaveArray.hpp"
#include "factory/GameScene.hpp"
#include "runtime/offscreen/OffscreenRuntime.hpp"

namespace {

constexpr double FRAME_BUDGET_MS = 1000.0 / 24;
constexpr int32_t DEVICES_PER_FLOOR = 40;
// A drag each second: down near the bottom of the list, up by a random-free fixed stroke.
constexpr int DRAG_PERIOD = 24;

// What the player does between frames; the whole frame has both. NO_RENDER runs the frame's
// logic alone (Main, the screen, the timelines), without drawing.
enum Input : int64_t { NONE = 0, TAPS = 1, DRAGS = 2, BOTH = 3, NO_RENDER = 4 };

class FactoryFrame {
public:
    explicit FactoryFrame(int64_t input)
        : input_(input), saveDir_(makeSaveDir()), runtime_(options(saveDir_, input)) {
        main_ =
            std::make_shared<Main>(runtime_.platform(), AppConfig{"portal.bench", "push.bench", 7});
        runtime_.stage().addChild(main_);
        Economy& e = main_->economy;
        e.gameStartFlg = 1;
        e.tutoFlg = 7;
        for (int32_t i = 0; i < GamePro::FLOOR_NUM_MAX; ++i) {
            SaveArray::set(e.floorOpenFlgArray, i, 1);
            SaveArray::set(e.souchiNumArray, i, DEVICES_PER_FLOOR);
        }
        e.culcAllMps();
        main_->toGame();
        runtime_.runFrames(12);  // the frame-rate gate and the offline-earnings cycle
        scene_ = dynamic_cast<GameScene*>(main_->currentScreen());
        // Warm-up: glyphs of every digit, textures, the effect pools and the recorders grown.
        for (int i = 0; i < 480; ++i) step();
    }

    ~FactoryFrame() {
        runtime_.stage().removeChild(main_.get());
        main_.reset();
        // The last saves must land before their folder goes.
        runtime_.store().waitIdle();
        std::filesystem::remove_all(saveDir_);
    }

    FactoryFrame(const FactoryFrame&) = delete;
    FactoryFrame& operator=(const FactoryFrame&) = delete;

    // One frame of play: input between frames as a player gives it, then the frame.
    void step() {
        ++frame_;
        if ((input_ & TAPS) && scene_ && frame_ % 2 == 0) tapBar();
        if ((input_ & DRAGS) && frame_ % DRAG_PERIOD == 0) drag();
        // The offscreen recorder keeps every sound played; it is left to grow (its growth is
        // amortised over the run), since taking the events out would drop its buffer each time.
        runtime_.runFrames(1);
    }

    const rt::RenderStats& renderStats() { return runtime_.renderer().stats(); }

private:
    static std::filesystem::path makeSaveDir() {
        auto dir = std::filesystem::temp_directory_path() / "morunda-bench-factory";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        return dir;
    }

    static rt::RuntimeOptions options(const std::filesystem::path& dir, int64_t input) {
        rt::RuntimeOptions o;
        o.saveDir = dir.string();
        o.renderEveryFrame = (input & NO_RENDER) == 0;
        o.logLevel = rt::LogLevel::Warn;
        return o;
    }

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

    int64_t input_;
    std::filesystem::path saveDir_;
    rt::OffscreenRuntime runtime_;
    std::shared_ptr<Main> main_;
    GameScene* scene_ = nullptr;
    int64_t frame_ = 0;
};

void BM_FactoryFrame(benchmark::State& state) {
    FactoryFrame game(state.range(0));
    std::vector<double> times;
    times.reserve(1 << 16);
    uint64_t allocs0 = testsupport::allocationCount();
    uint64_t gameAllocs0 = testsupport::threadAllocationCount();
    uint64_t frames = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        game.step();
        auto t1 = std::chrono::steady_clock::now();
        if (times.size() < times.capacity())
            times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        ++frames;
    }
    uint64_t allocs = testsupport::allocationCount() - allocs0;
    const rt::RenderStats& stats = game.renderStats();
    state.counters["partial_frames"] = static_cast<double>(stats.framesPartial);
    state.counters["unchanged_frames"] = static_cast<double>(stats.framesUnchanged);
    uint64_t gameAllocs = testsupport::threadAllocationCount() - gameAllocs0;
    std::sort(times.begin(), times.end());
    double median = times.empty() ? 0 : times[times.size() / 2];
    state.counters["median_ms"] = median;
    state.counters["share_of_frame"] = median / FRAME_BUDGET_MS;
    double n = static_cast<double>(std::max<uint64_t>(frames, 1));
    // All threads, and the game thread alone (the save writer works on its own thread).
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / n;
    state.counters["game_thread_allocs_per_frame"] = static_cast<double>(gameAllocs) / n;
}
BENCHMARK(BM_FactoryFrame)
    ->ArgName("input")
    ->Arg(BOTH)
    ->Arg(NONE)
    ->Arg(TAPS)
    ->Arg(DRAGS)
    ->Arg(BOTH | NO_RENDER)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
