// The game flushes its record about once a second and after every purchase; the flush must
// cost the frame far less than a millisecond, even while the disk is slow.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "AllocationCount.hpp"
#include "GameSizedRecord.hpp"
#include "runtime/Log.hpp"
#include "runtime/store/FileStore.hpp"
#include "runtime/store/MemoryStore.hpp"
#include "runtime/store/RecordCodec.hpp"

namespace {

using namespace std::chrono_literals;

class BenchFolder {
public:
    BenchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bench-store-XXXXXX");
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~BenchFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Flushes a game-sized record once an iteration, changing a few values as a frame would.
void flushGameSized(benchmark::State& state, std::chrono::microseconds writeDelay) {
    BenchFolder folder;
    rt::Log log(rt::LogLevel::Warn);
    rt::FileStore store(folder.path(), log, {.writeDelay = writeDelay});
    rt::Record& record = store.open("morunda");
    store_test::fillGameSized(record, 1);
    rt::ArrayRef souchi = record.get("souchiNumArray")->array();
    // Warm the buffers up, as the game's first few saves do.
    for (int i = 0; i < 3; ++i) record.flush();
    store.waitIdle();

    double money = 1e6;
    int32_t taps = 0;
    uint64_t allocationsBefore = store_bench::allocationsOfThisThread();
    for (auto _ : state) {
        money += 12.5;
        taps = static_cast<int32_t>(static_cast<uint32_t>(taps) + 1u);
        record.set("money", money);
        record.set("tapCount", taps);
        (*souchi)[static_cast<size_t>(taps % 13)] = rt::Value(taps);
        record.flush();
    }
    uint64_t allocations = store_bench::allocationsOfThisThread() - allocationsBefore;
    state.counters["allocs/flush"] = benchmark::Counter(static_cast<double>(allocations) /
                                                        static_cast<double>(state.iterations()));
    store.waitIdle();
}

void BM_FlushGameSized(benchmark::State& state) {
    flushGameSized(state, 0us);
}
void BM_FlushGameSizedSlowDisk(benchmark::State& state) {
    flushGameSized(state, 50ms);
}

// The serialising part alone.
void BM_EncodeGameSized(benchmark::State& state) {
    rt::MemoryStore store;
    rt::Record& record = store.open("morunda");
    store_test::fillGameSized(record, 1);
    std::string body;
    for (auto _ : state) {
        rt::RecordCodec::encodeBody(record.entries(), body);
        benchmark::DoNotOptimize(body.data());
    }
    state.counters["bytes"] = static_cast<double>(body.size());
}

// Start-up: reading and checking the save file.
void BM_LoadGameSized(benchmark::State& state) {
    BenchFolder folder;
    rt::Log log(rt::LogLevel::Warn);
    {
        rt::FileStore store(folder.path(), log);
        store_test::fillGameSized(store.open("morunda"), 1);
        store.open("morunda").flush();
    }
    for (auto _ : state) {
        rt::FileStore store(folder.path(), log);
        benchmark::DoNotOptimize(store.open("morunda").entries().size());
    }
}

}  // namespace

BENCHMARK(BM_FlushGameSized)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlushGameSizedSlowDisk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodeGameSized)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadGameSized)->Unit(benchmark::kMicrosecond);
