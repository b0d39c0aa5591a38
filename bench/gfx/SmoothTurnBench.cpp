// What a new tilt of the wobbling bar costs on the software renderer: its 360 x 250 image
// resampled bilinearly into the box it covers turned 2.5 degrees (once a tilt; later draws of
// that tilt are blits).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "runtime/gfx/TurnedImages.hpp"

namespace {

void BM_SmoothTurnResample(benchmark::State& state) {
    constexpr int SW = 360, SH = 250;
    std::vector<uint32_t> src(static_cast<size_t>(SW) * SH);
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    double turn = 2.5 * M_PI / 180, c = std::cos(turn), s = std::sin(turn);
    int w = static_cast<int>(std::ceil(SW * c + SH * s)) + 1;
    int h = static_cast<int>(std::ceil(SW * s + SH * c)) + 1;
    std::vector<uint32_t> dst(static_cast<size_t>(w) * h);
    // Frame pixels to texels: the turn undone.
    std::array<double, 2> du{c, -s}, dv{s, c};
    std::array<double, 2> origin{SW / 2.0 - du[0] * w / 2 - dv[0] * h / 2,
                                 SH / 2.0 - du[1] * w / 2 - dv[1] * h / 2};
    for (auto _ : state) {
        rt::TurnedImages::resample(src.data(), SW, SH, SW * 4, dst.data(), w, h, w * 4, origin, du,
                                   dv);
        benchmark::DoNotOptimize(dst.data());
    }
    state.counters["pixels"] = static_cast<double>(w) * h;
}

}  // namespace

BENCHMARK(BM_SmoothTurnResample)->Unit(benchmark::kMicrosecond);
