// The busiest frame of the game: a fever in play on the factory screen with all thirteen floors
// open, rendered offscreen every frame. Before each frame the finger swipes across the lowest
// layer, so twenty grains fall, the wall closes up and refills its top (120 grains standing),
// the count changes and the pool reuses falling grains. The clock is held back so the fever
// never ends. Reports the median and the 99th percentile frame time as shares of the 41.7 ms a
// frame may take at 24 fps, and the heap allocations per frame.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "AllocCounter.hpp"
#include "app/Main.hpp"
#include "app/SaveArray.hpp"
#include "factory/GameScene.hpp"
#include "runtime/offscreen/OffscreenRuntime.hpp"

namespace {

constexpr double FRAME_BUDGET_MS = 1000.0 / 24;
constexpr int32_t DEVICES_PER_FLOOR = 40;

class FeverFrame {
public:
    FeverFrame() : saveDir_(makeSaveDir()), runtime_(options(saveDir_)) {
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
        e.lastFeverTime = e.nowTime - Economy::FEVER_KANKAKU_TIME - 1000;
        runtime_.runFrames(13);  // ready, the switch dropped in
        scene_->startFeverTime();
        runtime_.runFrames(45);  // the intro and the slide in
        // Warm-up: every digit's glyph, the pool's reuse and the recorders grown.
        for (int i = 0; i < 480; ++i) step();
    }

    ~FeverFrame() {
        runtime_.stage().removeChild(main_.get());
        main_.reset();
        runtime_.store().waitIdle();
        std::filesystem::remove_all(saveDir_);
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
    static std::filesystem::path makeSaveDir() {
        auto dir = std::filesystem::temp_directory_path() / "morunda-bench-fever";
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
    GameScene* scene_ = nullptr;
};

void BM_FeverFrame(benchmark::State& state) {
    FeverFrame game;
    if (!game.inPlay()) {
        state.SkipWithError("the fever is not in play");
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
    double p99 = times.empty() ? 0 : times[std::min(times.size() - 1, times.size() * 99 / 100)];
    state.counters["median_ms"] = median;
    state.counters["median_share"] = median / FRAME_BUDGET_MS;
    state.counters["p99_ms"] = p99;
    state.counters["p99_share"] = p99 / FRAME_BUDGET_MS;
    double n = static_cast<double>(std::max<uint64_t>(frames, 1));
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / n;
    state.counters["game_thread_allocs_per_frame"] = static_cast<double>(gameAllocs) / n;
}
BENCHMARK(BM_FeverFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
