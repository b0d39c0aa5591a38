#pragma once
// The scene the renderer benchmarks draw: 250 objects (bitmaps of a few images, labels,
// rectangles) in nested containers on a 640 x 960 stage, on the software renderer, and the
// same frame's draw calls replayed straight to SDL.

#include <SDL2/SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/ImageLibrary.hpp"
#include "runtime/Log.hpp"
#include "runtime/Stage.hpp"
#include "runtime/TextField.hpp"
#include "runtime/TextStyle.hpp"
#include "runtime/gfx/SdlRenderer.hpp"

namespace gfxbench {

class BenchScene {
public:
    static constexpr int LEAVES = 250;

    BenchScene();
    ~BenchScene();
    BenchScene(const BenchScene&) = delete;
    BenchScene& operator=(const BenchScene&) = delete;

    // One frame through the display tree.
    void renderTree() { renderer_->render(stage_); }
    // The draw calls of the last recorded tree frame, issued straight to SDL: the same
    // textures, vertices, order, filters and blending, the same clear and present.
    void renderStraight();
    // Records the next tree frame's draw calls for renderStraight().
    void record();
    // Changes the counter label, as the game does every frame.
    void changeLabel(long value);

    bool screenshot(const std::string& png) { return renderer_->screenshot(png); }
    const rt::RenderStats& stats() const { return renderer_->stats(); }
    size_t recordedCalls() const { return calls_.size(); }
    size_t leaves() const { return leaves_; }

private:
    void build();

    rt::Log log_{rt::LogLevel::Warn};
    rt::ImageLibrary images_;
    rt::TextStyle labelStyle_;
    rt::TextStyle counterStyle_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<rt::SdlRenderer> renderer_;
    rt::Stage stage_;
    rt::TextField* counter_ = nullptr;
    std::vector<rt::DrawCall> calls_;
    size_t leaves_ = 0;
    char text_[64] = {};
};

}  // namespace gfxbench
