// What preparing glyphs ahead costs a frame: the busy scene's frame while the renderer works
// through a queue of never-seen kanji (sixteen glyphs a frame, filled and outlined at 20 units,
// as the news headlines are), against the same frame with nothing queued.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "runtime/TextField.hpp"
#include "runtime/gfx/GlyphAtlas.hpp"
#include "runtime/offscreen/OffscreenRuntime.hpp"

namespace {

rt::RuntimeOptions options() {
    rt::RuntimeOptions o;
    o.saveDir = (std::filesystem::temp_directory_path() / "morunda-bench-drawahead").string();
    o.renderEveryFrame = true;
    o.logLevel = rt::LogLevel::Warn;
    return o;
}

// A kanji as UTF-8 (all three-byte).
void appendKanji(std::string& out, char32_t ch) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
}

void BM_FramePreparingGlyphs(benchmark::State& state) {
    bool preparing = state.range(0) != 0;
    rt::OffscreenRuntime runtime(options());
    rt::TextStyle style;
    style.size = 20;
    style.outline = 2;
    auto label = std::make_shared<rt::TextField>(&style, 600, 40);
    label->setText("工場長の机から見つかった");
    runtime.stage().addChild(label);
    runtime.runFrames(4);
    char32_t next = 0x5000;  // past the characters the label and the font warm-up use
    std::string text;
    for (auto _ : state) {
        if (preparing) {
            state.PauseTiming();
            // A frame's worth of new glyphs: 8 characters, filled and outlined.
            text.clear();
            for (int i = 0; i < 8; ++i) appendKanji(text, next++);
            runtime.stage().drawAhead().addText(style, text);
            state.ResumeTiming();
        }
        runtime.runFrames(1);
    }
    state.counters["glyphs_a_frame"] = preparing ? 2.0 * 8 : 0;
}
BENCHMARK(BM_FramePreparingGlyphs)
    ->ArgName("preparing")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(400);

}  // namespace

BENCHMARK_MAIN();
