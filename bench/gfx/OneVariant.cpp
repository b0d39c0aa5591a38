// Runs one variant of the renderer benchmark N times, for instruction counts:
//   valgrind --tool=callgrind --toggle-collect='*runFrames*' bench_gfx_one tree 200
//   valgrind --tool=callgrind --toggle-collect='*runFrames*' bench_gfx_one straight 200
// An optional third argument writes the last frame as a PNG, to look at the scene.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "BenchScene.hpp"

namespace {

__attribute__((noinline)) void runFrames(gfxbench::BenchScene& scene, bool tree, long frames) {
    for (long i = 0; i < frames; ++i) {
        if (tree)
            scene.renderTree();
        else
            scene.renderStraight();
    }
}

}  // namespace

int main(int argc, char** argv) {
    bool ok = (argc == 3 || argc == 4) &&
              (!std::strcmp(argv[1], "tree") || !std::strcmp(argv[1], "straight"));
    long frames = ok ? std::strtol(argv[2], nullptr, 10) : 0;
    if (!ok || frames <= 0) {
        std::fprintf(stderr, "usage: bench_gfx_one tree|straight FRAMES [OUT.png]\n");
        return 2;
    }
    gfxbench::BenchScene scene;
    runFrames(scene, !std::strcmp(argv[1], "tree"), frames);
    if (argc == 4 && !scene.screenshot(argv[3])) return 1;
    std::printf("%s: %ld frames, %zu SDL calls a frame\n", argv[1], frames, scene.recordedCalls());
    return 0;
}
