// Per-frame cost of the rules: the economy's frame work, the device price that the floor
// popup asks for on every refresh, and the number texts of the information bar.

#include <benchmark/benchmark.h>

#include "app/Economy.hpp"
#include "app/GamePro.hpp"
#include "app/SaveArray.hpp"
#include "app/SaveData.hpp"
#include "common/NumberFormat.hpp"
#include "runtime/Log.hpp"
#include "runtime/Store.hpp"

namespace {

// Keeps the record in memory; a flush costs nothing here, so the figures are the rules' own.
class NullStore : public rt::Store {
public:
    rt::Record& open(const std::string&) override { return record_; }
    void waitIdle() override {}

protected:
    void flushRecord(const rt::Record&) override {}

private:
    rt::Record record_{*this, "morunda"};
};

struct RunningGame {
    RunningGame() {
        save.load(1.7e12);
        for (int floor = 0; floor < GamePro::FLOOR_NUM_MAX; ++floor)
            SaveArray::set(economy.souchiNumArray, floor, 50);
        economy.culcAllMps();
        economy.gameStartFlg = 1;
        economy.culcFlg = 3;
    }
    NullStore store;
    Economy economy;
    rt::Log log{rt::LogLevel::Off};
    SaveData save{store.open("morunda"), economy, log};
};

// One frame: the time, the income and the save counter (a saveData every 25th frame).
void BM_FrameEconomy(benchmark::State& state) {
    RunningGame game;
    double wall = 1.7e12;
    for (auto _ : state) {
        wall += 1000.0 / 24;
        game.save.frameEconomy(wall);
    }
    benchmark::DoNotOptimize(game.economy.money);
}
BENCHMARK(BM_FrameEconomy);

void BM_AddMpfMoney(benchmark::State& state) {
    RunningGame game;
    for (auto _ : state) game.economy.addMpfMoney();
    benchmark::DoNotOptimize(game.economy.money);
}
BENCHMARK(BM_AddMpfMoney);

void BM_SaveData(benchmark::State& state) {
    RunningGame game;
    for (auto _ : state) game.save.saveData();
}
BENCHMARK(BM_SaveData);

void BM_GetSouchiPrice(benchmark::State& state) {
    int owned = static_cast<int>(state.range(0));
    for (auto _ : state) {
        int floor = 0;
        benchmark::DoNotOptimize(floor);
        benchmark::DoNotOptimize(GamePro::getSouchiPrice(floor, owned));
    }
}
// The last: the most devices a save can claim, where the price has long been infinite.
BENCHMARK(BM_GetSouchiPrice)->Arg(10)->Arg(100)->Arg(10000)->Arg(2147483647);

// The information bar's two texts, written on every frame.
void BM_InfoBarTexts(benchmark::State& state) {
    double money = 123456789.375;
    double mps = 98765.4321;
    for (auto _ : state) {
        benchmark::DoNotOptimize(NumberFormat::grains(money));
        benchmark::DoNotOptimize(NumberFormat::perSecond(mps));
    }
}
BENCHMARK(BM_InfoBarTexts);

void BM_OneDecimalOfASmallReal(benchmark::State& state) {
    double value = 0.025;
    for (auto _ : state) benchmark::DoNotOptimize(NumberFormat::oneDecimal(value));
}
BENCHMARK(BM_OneDecimalOfASmallReal);

}  // namespace
