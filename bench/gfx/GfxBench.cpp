// The display tree's cost over the bare draw calls, and textures created in steady frames.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "BenchScene.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// The starting values of both results mean "not run", for instance when a filter leaves the
// benchmark out. Zero textures is a valid result, so that one starts at -1.
double ratioResult = 0;
double texturesPerFrameResult = -1;

// Sorts its own copy, so the caller's samples keep their order. The vector must not be empty; with
// an even count the upper middle value is taken, index 300 of 600.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <class F>
double timeUs(F&& f) {
    auto t0 = Clock::now();
    f();
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

void BM_TreeRender(benchmark::State& state) {
    gfxbench::BenchScene scene;
    for (auto _ : state) scene.renderTree();
    state.counters["draw_calls"] = scene.stats().drawCalls;
    state.counters["objects"] = scene.stats().objectsDrawn;
}

void BM_StraightSdl(benchmark::State& state) {
    gfxbench::BenchScene scene;
    for (auto _ : state) scene.renderStraight();
    state.counters["sdl_calls"] = static_cast<double>(scene.recordedCalls());
}

// Both variants in turn within one run (the order swapped every round), compared by medians.
void BM_TreeOverStraight(benchmark::State& state) {
    // One scene serves both variants, so the replayed calls come from the very tree they are
    // compared with.
    gfxbench::BenchScene scene;
    std::vector<double> tree, straight;
    bool treeFirst = true;
    for (auto _ : state) {
        // Rounds run tree, straight, then straight, tree, so neither variant always inherits the
        // caches the other left.
        if (treeFirst) tree.push_back(timeUs([&] { scene.renderTree(); }));
        straight.push_back(timeUs([&] { scene.renderStraight(); }));
        if (!treeFirst) tree.push_back(timeUs([&] { scene.renderTree(); }));
        treeFirst = !treeFirst;
    }
    double t = median(tree), s = median(straight);
    // Medians of 230 and 200 microseconds would give 1.15, the tree costing 15% more than the bare
    // calls.
    ratioResult = t / s;
    state.counters["tree_median_us"] = t;
    state.counters["straight_median_us"] = s;
    state.counters["ratio"] = ratioResult;
}

// Frames in which the counter label changes every frame, after a warm-up.
void BM_TexturesPerSteadyFrame(benchmark::State& state) {
    gfxbench::BenchScene scene;
    // Read after the constructor's warm-up, so textures made while setting up the scene are not
    // counted.
    uint64_t before = scene.stats().texturesCreated;
    long frames = 0;
    for (auto _ : state) {
        // Steps of 24 change the text on each pass: 1234,567, then 1234,591, then 1234,615.
        scene.changeLabel(1234567 + frames * 24);
        scene.renderTree();
        ++frames;
    }
    texturesPerFrameResult =
        static_cast<double>(scene.stats().texturesCreated - before) / static_cast<double>(frames);
    state.counters["textures_per_frame"] = texturesPerFrameResult;
}

}  // namespace

BENCHMARK(BM_TreeRender)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StraightSdl)->Unit(benchmark::kMicrosecond);
// A fixed count gives each median 600 samples, instead of a number the library picks from the run
// time.
BENCHMARK(BM_TreeOverStraight)->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK(BM_TexturesPerSteadyFrame)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Printed after the library's own report. The targets are for the reader only: missing one
    // does not change the exit status.
    if (ratioResult > 0)
        std::printf("tree / straight SDL, median frame: %.3f (target <= 1.15)\n", ratioResult);
    if (texturesPerFrameResult >= 0)
        std::printf("textures created per steady frame: %.3f (target 0)\n", texturesPerFrameResult);
    return 0;
}
