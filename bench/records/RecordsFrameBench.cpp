// One whole frame of the game on the records screen, rendered offscreen every frame, with the
// share offer's notice bobbing and every statistic changing each frame (income, taps), so all
// seven texts and the grains are rewritten and laid out again. Totals either small or past
// 10^21 (the exponent form). Reports the median frame time, its share of the 41.7 ms a frame
// may take at 24 fps, and the heap allocations per frame.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "AllocCounter.hpp"
#include "app/Main.hpp"
#include "records/DataScene.hpp"
#include "runtime/offscreen/OffscreenRuntime.hpp"

namespace {

constexpr double FRAME_BUDGET_MS = 1000.0 / 24;

enum Totals : int64_t { SMALL = 0, HUGE_TOTALS = 1 };

class RecordsFrame {
public:
    explicit RecordsFrame(int64_t totals) : saveDir_(makeSaveDir()), runtime_(options(saveDir_)) {
        main_ =
            std::make_shared<Main>(runtime_.platform(), AppConfig{"portal.bench", "push.bench", 7});
        runtime_.stage().addChild(main_);
        Economy& e = main_->economy;
        e.gameStartFlg = 1;
        e.tutoFlg = 7;
        e.feverTimeNum = 1;
        e.lastFeverTime = runtime_.clock().wallMs();
        double base = totals == HUGE_TOTALS ? 1.5e25 : 12345;
        e.money = e.totalMakeMoney = e.moneyMax = base;
        e.tapMakeMoney = e.feverTotalMoney = e.feverMoneyMax = base / 3;
        // A production that moves the grains' last digits every frame.
        e.mps = base / 1000 + 24;
        main_->toData();
        runtime_.runFrames(13);  // the frame-rate gate, the offline-earnings cycle, one update
        // Warm-up: glyphs of every digit, textures and the recorders grown.
        for (int i = 0; i < 240; ++i) step();
    }

    ~RecordsFrame() {
        runtime_.stage().removeChild(main_.get());
        main_.reset();
        // The last saves must land before their folder goes.
        runtime_.store().waitIdle();
        std::filesystem::remove_all(saveDir_);
    }

    RecordsFrame(const RecordsFrame&) = delete;
    RecordsFrame& operator=(const RecordsFrame&) = delete;

    void step() {
        Economy& e = main_->economy;
        e.tapCount = e.tapCount + 1;
        e.tapMakeMoney += 1;
        runtime_.runFrames(1);
    }

    bool offerShows() const {
        auto* scene = dynamic_cast<DataScene*>(main_->currentScreen());
        return scene && scene->snsFeverStat == 1;
    }

private:
    static std::filesystem::path makeSaveDir() {
        auto dir = std::filesystem::temp_directory_path() / "morunda-bench-records";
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

    std::filesystem::path saveDir_;
    rt::OffscreenRuntime runtime_;
    std::shared_ptr<Main> main_;
};

void BM_RecordsFrame(benchmark::State& state) {
    RecordsFrame game(state.range(0));
    if (!game.offerShows()) {
        state.SkipWithError("the share offer is not showing");
        return;
    }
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
BENCHMARK(BM_RecordsFrame)
    ->ArgName("huge_totals")
    ->Arg(SMALL)
    ->Arg(HUGE_TOTALS)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
