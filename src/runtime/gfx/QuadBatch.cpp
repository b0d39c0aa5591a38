#include "runtime/gfx/QuadBatch.hpp"

namespace rt {

namespace {
constexpr size_t RESERVED_QUADS = 1024;
}

QuadBatch::QuadBatch(SDL_Renderer* renderer) : renderer_(renderer) {
    vertices_.reserve(RESERVED_QUADS * 4);
    indices_.reserve(RESERVED_QUADS * 6);
}

void QuadBatch::add(SDL_Texture* texture, SDL_ScaleMode mode, const Affine& m, const Rect& r,
                    const UvRect& uv, SDL_Color color) {
    if (texture != texture_ || mode != mode_) {
        flush();
        texture_ = texture;
        mode_ = mode;
    }
    int base = static_cast<int>(vertices_.size());
    auto vertex = [&](double x, double y, float u, float v) {
        Point p = m.apply({x, y});
        vertices_.push_back({{static_cast<float>(p.x), static_cast<float>(p.y)}, color, {u, v}});
    };
    vertex(r.x, r.y, uv.u0, uv.v0);
    vertex(r.x + r.w, r.y, uv.u1, uv.v0);
    vertex(r.x, r.y + r.h, uv.u0, uv.v1);
    vertex(r.x + r.w, r.y + r.h, uv.u1, uv.v1);
    for (int i : {0, 1, 2, 2, 1, 3}) indices_.push_back(base + i);
}

void QuadBatch::applyScaleMode() {
    SDL_ScaleMode current;
    if (SDL_GetTextureScaleMode(texture_, &current) != 0 || current == mode_) return;
    // Queued draws read the texture's filter when they run, so let them run first.
    SDL_RenderFlush(renderer_);
    SDL_SetTextureScaleMode(texture_, mode_);
}

void QuadBatch::flush() {
    if (indices_.empty()) return;
    applyScaleMode();
    SDL_RenderGeometry(renderer_, texture_, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
    ++drawCalls_;
    if (recorder_) recorder_->push_back({texture_, mode_, vertices_, indices_});
    vertices_.clear();
    indices_.clear();
}

}  // namespace rt
