// One whole frame of the game on the records screen, rendered offscreen every frame, with the
// share offer's notice bobbing and every statistic changing each frame (income, taps), so all
// seven texts and the grains are rewritten and laid out again. Totals either small or past
// 10^21 (the exponent form). Reports the median frame time, its share of the 41.7 ms a frame
// may take at 24 fps, and the heap allocations per frame.

#include <benchmark/benchmark.h>

#include "../support/FrameBench.hpp"
#include "records/DataScene.hpp"

namespace {

using benchsupport::FRAME_BUDGET_MS;

enum Totals : int64_t { SMALL = 0, HUGE_TOTALS = 1 };

class RecordsFrame {
public:
    explicit RecordsFrame(int64_t totals)
        : game_("morunda-bench-records", true), runtime_(game_.runtime()), main_(game_.main()) {
        Economy& e = main_.economy;
        e.gameStartFlg = 1;
        e.tutoFlg = 7;
        e.feverTimeNum = 1;
        e.lastFeverTime = runtime_.clock().wallMs();
        double base = totals == HUGE_TOTALS ? 1.5e25 : 12345;
        e.money = e.totalMakeMoney = e.moneyMax = base;
        e.tapMakeMoney = e.feverTotalMoney = e.feverMoneyMax = base / 3;
        // A production that moves the grains' last digits every frame.
        e.mps = base / 1000 + 24;
        main_.toData();
        runtime_.runFrames(13);  // the frame-rate gate, the offline-earnings cycle, one update
        // Warm-up: glyphs of every digit and textures; nothing touches the screen, so past the
        // idle popup's opening.
        for (int i = 0; i < benchsupport::REST_WARMUP_FRAMES; ++i) step();
    }

    RecordsFrame(const RecordsFrame&) = delete;
    RecordsFrame& operator=(const RecordsFrame&) = delete;

    void step() {
        Economy& e = main_.economy;
        e.tapCount = e.tapCount + 1;
        e.tapMakeMoney += 1;
        runtime_.runFrames(1);
    }

    bool offerShows() const {
        auto* scene = dynamic_cast<DataScene*>(main_.currentScreen());
        return scene && scene->snsFeverStat == 1;
    }

private:
    benchsupport::BenchGame game_;
    rt::OffscreenRuntime& runtime_;
    Main& main_;
};

void BM_RecordsFrame(benchmark::State& state) {
    RecordsFrame game(state.range(0));
    if (!game.offerShows()) {
        state.SkipWithError("the share offer is not showing");
        return;
    }
    benchsupport::FrameTimes times;
    for (auto _ : state) times.frame([&] { game.step(); });
    times.stop();
    double median = times.medianMs();
    state.counters["median_ms"] = median;
    state.counters["share_of_frame"] = median / FRAME_BUDGET_MS;
    times.reportAllocations(state);
}
BENCHMARK(BM_RecordsFrame)
    ->ArgName("huge_totals")
    ->Arg(SMALL)
    ->Arg(HUGE_TOTALS)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
