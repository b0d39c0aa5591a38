// Heap allocations and textures created per steady frame of the offscreen runtime rendering a
// busy scene: 250 objects, a label whose text changes every frame, playing clips, a timer.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "AllocCounter.hpp"
#include "runtime/Bitmap.hpp"
#include "runtime/TextField.hpp"
#include "runtime/offscreen/OffscreenRuntime.hpp"

namespace {

// Builds a scene whose frames all do real work, then counts what a frame still allocates once
// caches are filled. The constructor fills the stage, registers a callback that rewrites the
// counter label, and runs the warm-up. The benchmark takes its baselines only after that, steps
// one frame per iteration, and divides the growth of both counts by the frames run. The callback
// holds this scene's address, so a Scene must stay where it was built.
struct Scene {
    rt::OffscreenRuntime runtime;
    rt::TextField* counter = nullptr;
    rt::TextStyle style;
    double grains = 0;
    char text[64] = {};

    static rt::RuntimeOptions options() {
        rt::RuntimeOptions o;
        o.saveDir = (std::filesystem::temp_directory_path() / "morunda-bench-steady").string();
        o.renderEveryFrame = true;
        o.logLevel = rt::LogLevel::Warn;
        return o;
    }

    Scene() : runtime(options()) {
        const rt::ImageLibrary& images = runtime.platform().images;
        rt::Stage& stage = runtime.stage();
        style.size = 28;
        style.outline = 2;
        for (int i = 0; i < 25; ++i) {
            auto row = std::make_shared<rt::Clip>(24);
            row->y = i * 40.0;
            for (int j = 0; j < 9; ++j) {
                // Neighbouring rows start one image apart: with 10 images, row 2 shows 2 to 9,
                // then 0. The size check also keeps the modulo from dividing by zero when no
                // images are loaded.
                auto bmp = std::make_shared<rt::Bitmap>(
                    images.size() ? &images.at(static_cast<size_t>(i + j) % images.size())
                                  : nullptr);
                bmp->x = j * 70.0;
                // Columns 0, 3 and 6 are darkened, so each row mixes tinted and untinted bitmaps.
                bmp->colorMul = (j % 3 == 0) ? rt::Color{0.6f, 0.6f, 0.6f, 1} : rt::Color{};
                row->addChild(std::move(bmp));
            }
            auto label = std::make_shared<rt::TextField>(&style, 200, 36);
            label->setText("B" + std::to_string(i + 1) + "F 生産中");
            row->addChild(std::move(label));
            stage.addChild(std::move(row));
        }
        auto c = std::make_shared<rt::TextField>(&style, 400, 40);
        counter = stage.addChild(std::move(c));
        // The step changes the shown number every frame; after two frames it reads 2469.
        // Formatting into the member buffer needs no string built here.
        runtime.ticker().addEnterFrame([this] {
            grains += 1234.5;
            std::snprintf(text, sizeof text, "%.0f粒", grains);
            counter->setText(text);
        });
        runtime.ticker().setInterval(500, [] {});
        runtime.runFrames(48);  // warm-up: textures and glyphs of the digits
    }
};

void BM_SteadyFrame(benchmark::State& state) {
    Scene scene;
    // Read after the Scene is built, so set-up and warm-up stay out of the averages.
    uint64_t allocs0 = testsupport::allocationCount();
    uint64_t tex0 = scene.runtime.renderer().stats().texturesCreated;
    uint64_t frames = 0;
    for (auto _ : state) {
        scene.runtime.runFrames(1);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(testsupport::allocationCount() - allocs0) / static_cast<double>(frames);
    state.counters["textures_per_frame"] =
        static_cast<double>(scene.runtime.renderer().stats().texturesCreated - tex0) /
        static_cast<double>(frames);
}
BENCHMARK(BM_SteadyFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
