// One whole frame of the game on the shop screen, rendered offscreen every frame: all thirteen
// floors open with every item unlocked and none covered, every floor item's NEW badge looping,
// and the list dragged and let go every second so that it glides through the rows and springs
// back at the ends. Reports the median frame time, its share of the 41.7 ms a frame may take
// at 24 fps, and the heap allocations per frame.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AllocCounter.hpp"
#include "app/Main.hpp"
#include "app/SaveArray.hpp"
#include "runtime/offscreen/OffscreenRuntime.hpp"

namespace {

constexpr double FRAME_BUDGET_MS = 1000.0 / 24;
constexpr int32_t DEVICES_PER_FLOOR = 100;
constexpr int DRAG_PERIOD = 24;

enum Input : int64_t { NONE = 0, DRAGS = 1 };

class ShopFrame {
public:
    explicit ShopFrame(int64_t input)
        : input_(input), saveDir_(makeSaveDir()), runtime_(options(saveDir_)) {
        main_ =
            std::make_shared<Main>(runtime_.platform(), AppConfig{"portal.bench", "push.bench", 7});
        runtime_.stage().addChild(main_);
        Economy& e = main_->economy;
        e.gameStartFlg = 1;
        e.tutoFlg = 7;
        e.tapCount = 5000;
        for (int32_t i = 0; i < GamePro::FLOOR_NUM_MAX; ++i) {
            SaveArray::set(e.floorOpenFlgArray, i, 1);
            SaveArray::set(e.souchiNumArray, i, DEVICES_PER_FLOOR);
            for (int32_t j = 0; j < GamePro::FLOOR_ITEM_MAX; ++j)
                SaveArray::set(e.floorItemCheckFlgArray, i, j, 1);
        }
        for (int32_t i = 0; i < GamePro::MAIN_ITEM_MAX - 1; ++i)
            SaveArray::set(e.mainItemBuyFlgArray, i, 1);
        SaveArray::set(e.mainItemCheckFlgArray, GamePro::MAIN_ITEM_MAX - 1, 1);
        e.culcAllMps();
        main_->toShop();
        runtime_.runFrames(12);  // the frame-rate gate and the offline-earnings cycle
        // Warm-up: glyphs of every digit, textures of every row and picture, recorders grown.
        for (int i = 0; i < 480; ++i) step();
    }

    ~ShopFrame() {
        runtime_.stage().removeChild(main_.get());
        main_.reset();
        // The last saves must land before their folder goes.
        runtime_.store().waitIdle();
        std::filesystem::remove_all(saveDir_);
    }

    ShopFrame(const ShopFrame&) = delete;
    ShopFrame& operator=(const ShopFrame&) = delete;

    void step() {
        ++frame_;
        if ((input_ & DRAGS) && frame_ % DRAG_PERIOD == 0) drag();
        runtime_.runFrames(1);
    }

private:
    static std::filesystem::path makeSaveDir() {
        auto dir = std::filesystem::temp_directory_path() /
                   ("morunda-bench-shop-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        return dir;
    }

    static rt::RuntimeOptions options(const std::filesystem::path& dir) {
        rt::RuntimeOptions o;
        o.saveDir = dir.string();
        o.renderEveryFrame = true;
        o.logLevel = rt::LogLevel::Warn;
        return o;
    }

    // Down the list four strokes, then up four: each stroke fast enough to glide on.
    void drag() {
        bool down = (frame_ / DRAG_PERIOD) % 8 < 4;
        double from = down ? 700 : 300;
        double to = down ? 300 : 700;
        runtime_.pointerDown({60, from});
        for (int i = 1; i <= 8; ++i) runtime_.pointerMove({60, from + (to - from) * i / 8});
        runtime_.pointerUp({60, to});
    }

    int64_t input_;
    std::filesystem::path saveDir_;
    rt::OffscreenRuntime runtime_;
    std::shared_ptr<Main> main_;
    int64_t frame_ = 0;
};

void BM_ShopFrame(benchmark::State& state) {
    ShopFrame game(state.range(0));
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
BENCHMARK(BM_ShopFrame)
    ->ArgName("input")
    ->Arg(DRAGS)
    ->Arg(NONE)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
