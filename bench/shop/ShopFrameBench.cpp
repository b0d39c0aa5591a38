// One whole frame of the game on the shop screen, rendered offscreen every frame: all thirteen
// floors open with every item unlocked and none covered, every floor item's NEW badge looping,
// and the list dragged and let go every second so that it glides through the rows and springs
// back at the ends. Reports the median frame time, its share of the 41.7 ms a frame may take
// at 24 fps, and the heap allocations per frame.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <string>

#include "../support/FrameBench.hpp"
#include "app/SaveArray.hpp"

namespace {

using benchsupport::FRAME_BUDGET_MS;
constexpr int32_t DEVICES_PER_FLOOR = 100;
constexpr int DRAG_PERIOD = 24;

enum Input : int64_t { NONE = 0, DRAGS = 1 };

class ShopFrame {
public:
    explicit ShopFrame(int64_t input)
        : input_(input),
          game_("morunda-bench-shop-" + std::to_string(::getpid()), true),
          runtime_(game_.runtime()),
          main_(game_.main()) {
        Economy& e = main_.economy;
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
        main_.toShop();
        runtime_.runFrames(12);  // the frame-rate gate and the offline-earnings cycle
        // Warm-up: glyphs of every digit, textures of every row and picture, every size of the
        // scrolled art met; left alone, the idle popup opened.
        int warmup =
            (input_ & DRAGS) ? benchsupport::BUSY_WARMUP_FRAMES : benchsupport::REST_WARMUP_FRAMES;
        for (int i = 0; i < warmup; ++i) step();
    }

    ShopFrame(const ShopFrame&) = delete;
    ShopFrame& operator=(const ShopFrame&) = delete;

    void step() {
        ++frame_;
        if ((input_ & DRAGS) && frame_ % DRAG_PERIOD == 0) drag();
        runtime_.runFrames(1);
    }

private:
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
    benchsupport::BenchGame game_;
    rt::OffscreenRuntime& runtime_;
    Main& main_;
    int64_t frame_ = 0;
};

void BM_ShopFrame(benchmark::State& state) {
    ShopFrame game(state.range(0));
    benchsupport::FrameTimes times;
    for (auto _ : state) times.frame([&] { game.step(); });
    times.stop();
    double median = times.medianMs();
    state.counters["median_ms"] = median;
    state.counters["share_of_frame"] = median / FRAME_BUDGET_MS;
    times.reportAllocations(state);
}
BENCHMARK(BM_ShopFrame)
    ->ArgName("input")
    ->Arg(DRAGS)
    ->Arg(NONE)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
