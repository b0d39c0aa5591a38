// The busiest frame of the game: a fever in play on the factory screen with all thirteen floors
// open, rendered offscreen every frame. Before each frame the finger swipes across the lowest
// layer, so twenty grains fall, the wall closes up and refills its top (120 grains standing),
// the count changes and the pool reuses falling grains. The clock is held back so the fever
// never ends. Reports the median and the 99th percentile frame time as shares of the 41.7 ms a
// frame may take at 24 fps, and the heap allocations per frame.

#include <benchmark/benchmark.h>

#include "../support/FrameBench.hpp"
#include "app/SaveArray.hpp"
#include "factory/GameScene.hpp"

namespace {

using benchsupport::FRAME_BUDGET_MS;
constexpr int32_t DEVICES_PER_FLOOR = 40;

class FeverFrame {
public:
    FeverFrame()
        : game_("morunda-bench-fever", true), runtime_(game_.runtime()), main_(game_.main()) {
        Economy& e = main_.economy;
        e.gameStartFlg = 1;
        e.tutoFlg = 7;
        for (int32_t i = 0; i < GamePro::FLOOR_NUM_MAX; ++i) {
            SaveArray::set(e.floorOpenFlgArray, i, 1);
            SaveArray::set(e.souchiNumArray, i, DEVICES_PER_FLOOR);
        }
        e.culcAllMps();
        main_.toGame();
        runtime_.runFrames(12);  // the frame-rate gate and the offline-earnings cycle
        scene_ = dynamic_cast<GameScene*>(main_.currentScreen());
        e.lastFeverTime = e.nowTime - Economy::FEVER_KANKAKU_TIME - 1000;
        runtime_.runFrames(13);  // ready, the switch dropped in
        scene_->startFeverTime();
        runtime_.runFrames(45);  // the intro and the slide in
        // Warm-up: every digit's glyph, the pool's reuse and the recorders grown.
        for (int i = 0; i < 480; ++i) step();
    }

    FeverFrame(const FeverFrame&) = delete;
    FeverFrame& operator=(const FeverFrame&) = delete;

    bool inPlay() const { return scene_ && scene_->chara_field.wall().feverDispStat == 4; }

    void step() {
        // Held back, so that the fever stays in play however long the run.
        scene_->feverTimeCnt = 0;
        rt::Point from = scene_->chara_field_mc.localToGlobal({2, 243});
        rt::Point to = scene_->chara_field_mc.localToGlobal({638, 243});
        runtime_.pointerDown(from);
        runtime_.pointerMove(to);
        runtime_.runFrames(1);
        runtime_.pointerUp(to);
    }

private:
    benchsupport::BenchGame game_;
    rt::OffscreenRuntime& runtime_;
    Main& main_;
    GameScene* scene_ = nullptr;
};

void BM_FeverFrame(benchmark::State& state) {
    FeverFrame game;
    if (!game.inPlay()) {
        state.SkipWithError("the fever is not in play");
        return;
    }
    benchsupport::FrameTimes times;
    for (auto _ : state) times.frame([&] { game.step(); });
    times.stop();
    double median = times.medianMs();
    double p99 = times.p99Ms();
    state.counters["median_ms"] = median;
    state.counters["median_share"] = median / FRAME_BUDGET_MS;
    state.counters["p99_ms"] = p99;
    state.counters["p99_share"] = p99 / FRAME_BUDGET_MS;
    times.reportAllocations(state);
}
BENCHMARK(BM_FeverFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
