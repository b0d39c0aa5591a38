/*
 * Gathers quads as transformed vertices and indices until the texture, filter or blending changes,
 * then hands them to SDL. add and clip call flush themselves, while the last batch waits for a
 * flush from the caller. On a software renderer flush goes through the quads in order and picks a
 * blit, a fill, a prepared turned draw or geometry for each; otherwise the batch goes out as one
 * geometry call. While a recorder is set, the shortcuts that bypass SDL's own calls are left out,
 * so that the recording is complete.
 */
#include "runtime/gfx/QuadBatch.hpp"

#include <algorithm>

#include "runtime/gfx/SoftBlend.hpp"

#include <cmath>

namespace rt {

namespace {

constexpr size_t RESERVED_QUADS = 1024;

bool sameColor(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// A texture coordinate that lands on a whole texel edge.
bool wholeTexel(float uv, int size, int& out) {
    // The tolerance absorbs float rounding: 0.25 of 64 texels gives 16 and passes, while 0.3 gives
    // 19.2 and fails.
    float t = uv * static_cast<float>(size);
    out = static_cast<int>(std::lround(t));
    return std::fabs(t - static_cast<float>(out)) < 1e-3f;
}

// Sets a texture's colour and alpha modulation only where it differs.
void setTint(SDL_Texture* t, SDL_Color c) {
    Uint8 r, g, b, a;
    if (SDL_GetTextureColorMod(t, &r, &g, &b) != 0 || r != c.r || g != c.g || b != c.b)
        SDL_SetTextureColorMod(t, c.r, c.g, c.b);
    if (SDL_GetTextureAlphaMod(t, &a) != 0 || a != c.a) SDL_SetTextureAlphaMod(t, c.a);
}

void issueBlit(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect& src, const SDL_FRect& dst,
               SDL_Color c) {
    setTint(t, c);
    SDL_RenderCopyF(r, t, &src, &dst);
}

void issueGeometry(SDL_Renderer* r, SDL_Texture* t, const SDL_Vertex* v, int n, const int* idx,
                   int count) {
    // Geometry takes its colour from the vertices alone.
    if (t) setTint(t, {255, 255, 255, 255});
    SDL_RenderGeometry(r, t, v, n, idx, count);
}

void issueFill(SDL_Renderer* r, const SDL_FRect& dst, SDL_Color c) {
    // An opaque fill replaces the pixels outright, far cheaper than blending them.
    SDL_SetRenderDrawBlendMode(r, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(r, &dst);
}

}  // namespace

QuadBatch::QuadBatch(SDL_Renderer* renderer, bool software)
    : renderer_(renderer), software_(software), turned_(renderer) {
    // A quad takes four vertices and six indices. The vectors still grow past the reserved count,
    // and flush clears them without giving their room back.
    vertices_.reserve(RESERVED_QUADS * 4);
    indices_.reserve(RESERVED_QUADS * 6);
    solid_.reserve(RESERVED_QUADS);
}

void QuadBatch::add(SDL_Texture* texture, SDL_ScaleMode mode, const Affine& m, const Rect& r,
                    const UvRect& uv, SDL_Color color, bool solid, bool blend, bool stable) {
    // The pending quads were added for the old texture and state, so they must go out before these
    // fields are overwritten.
    if (texture != texture_ || mode != mode_ || blend != blend_) {
        flush();
        texture_ = texture;
        mode_ = mode;
        blend_ = blend;
        stable_ = stable;
        SDL_QueryTexture(texture, nullptr, nullptr, &textureW_, &textureH_);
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
    // The corners are stored top left, top right, bottom left, bottom right, and the two triangles
    // share the edge between corners 1 and 2. blitRect relies on this corner order.
    for (int i : {0, 1, 2, 2, 1, 3}) indices_.push_back(base + i);
    solid_.push_back(solid);
}

void QuadBatch::applyTextureState() {
    SDL_ScaleMode current;
    if (SDL_GetTextureScaleMode(texture_, &current) == 0 && current != mode_) {
        // Queued draws read the texture's filter when they run, so let them run first.
        SDL_RenderFlush(renderer_);
        SDL_SetTextureScaleMode(texture_, mode_);
    }
    SDL_BlendMode want = blend_ ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE, blend;
    if (SDL_GetTextureBlendMode(texture_, &blend) == 0 && blend != want) {
        // As with the filter, draws already queued must run before the texture's blending is
        // switched.
        SDL_RenderFlush(renderer_);
        SDL_SetTextureBlendMode(texture_, want);
    }
}

void QuadBatch::drawGeometry(size_t firstQuad, size_t endQuad) {
    if (endQuad <= firstQuad) return;
    const int* idx = indices_.data() + firstQuad * 6;
    int count = static_cast<int>((endQuad - firstQuad) * 6);
    // The whole vertex array is passed because the indices count from the start of the batch, not
    // from firstQuad.
    issueGeometry(renderer_, texture_, vertices_.data(), static_cast<int>(vertices_.size()), idx,
                  count);
    if (!recorder_) return;
    DrawCall call{DrawCall::Kind::Geometry, texture_, mode_, {}, {}, {}, {}, {}};
    call.vertices.assign(vertices_.begin() + static_cast<long>(firstQuad * 4),
                         vertices_.begin() + static_cast<long>(endQuad * 4));
    // The recorded call holds its own quads only, so its indices are shifted to match: with
    // firstQuad 2, index 8 becomes 0.
    for (const int* i = idx; i != idx + count; ++i)
        call.indices.push_back(*i - static_cast<int>(firstQuad * 4));
    recorder_->push_back(std::move(call));
}

// An upright, unflipped quad of one colour whose texture coordinates fall on whole texels.
bool QuadBatch::blitRect(size_t quad, SDL_Rect& src, SDL_FRect& dst) const {
    // Exact comparison is meant here: a quad even slightly turned is left to geometry. The strict
    // comparisons also turn away flipped and zero-sized quads. Checking two corners' colours is
    // enough, because add gives a quad's four vertices the same one.
    const SDL_Vertex* v = vertices_.data() + quad * 4;
    bool upright = v[0].position.y == v[1].position.y && v[0].position.x == v[2].position.x &&
                   v[3].position.x == v[1].position.x && v[3].position.y == v[2].position.y &&
                   v[1].position.x > v[0].position.x && v[2].position.y > v[0].position.y;
    if (!upright || !sameColor(v[0].color, v[3].color)) return false;
    int x0, y0, x1, y1;
    if (!wholeTexel(v[0].tex_coord.x, textureW_, x0) ||
        !wholeTexel(v[0].tex_coord.y, textureH_, y0) ||
        !wholeTexel(v[3].tex_coord.x, textureW_, x1) ||
        !wholeTexel(v[3].tex_coord.y, textureH_, y1) || x1 <= x0 || y1 <= y0)
        return false;
    src = {x0, y0, x1 - x0, y1 - y0};
    dst = {v[0].position.x, v[0].position.y, v[1].position.x - v[0].position.x,
           v[2].position.y - v[0].position.y};
    dst.w = blitSide(dst.w, src.w);
    dst.h = blitSide(dst.h, src.h);
    return true;
}

// A translucent fill on the canvas, blended in place with SDL's fill arithmetic (SoftBlend).
bool QuadBatch::blendFillInPlace(const SDL_FRect& dst, SDL_Color color) {
    // False means nothing was drawn and the caller must issue the fill through SDL. True means the
    // fill is done, which includes the case where nothing of it is left inside the viewport or
    // clip.
    if (!canvas_ || color.a == 0 || color.a == 255) return false;
    // As SDL's software renderer makes the rectangle, then cuts it to the viewport and clip.
    SDL_Rect r{static_cast<int>(dst.x), static_cast<int>(dst.y),
               std::max(static_cast<int>(dst.w), 1), std::max(static_cast<int>(dst.h), 1)};
    SDL_Rect view;
    SDL_RenderGetViewport(renderer_, &view);
    // The rows below are addressed from the canvas's own corner, which matches the target's
    // coordinates only while the viewport starts at 0, 0.
    if (view.x != 0 || view.y != 0) return false;
    if (!SDL_IntersectRect(&r, &view, &r)) return true;
    if (clipped_ && !SDL_IntersectRect(&r, &clip_, &r)) return true;
    // SDL may still hold earlier draws in its queue. They must reach the canvas before its pixels
    // are read and blended here, or they would land on top of this fill.
    SDL_RenderFlush(renderer_);
    for (int y = r.y; y < r.y + r.h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(canvas_->pixels) +
                                                static_cast<ptrdiff_t>(y) * canvas_->pitch) +
                    r.x;
        blendFillRow(row, r.w, color);
    }
    return true;
}

void QuadBatch::blit(const SDL_Rect& src, const SDL_FRect& dst, SDL_Color color, bool solid) {
    // The in-place fill makes no SDL draw call that could be replayed, so it is skipped while
    // recording.
    if (solid && !recorder_ && blendFillInPlace(dst, color)) return;
    if (solid)
        issueFill(renderer_, dst, color);
    else
        issueBlit(renderer_, texture_, src, dst, color);
    auto kind = solid ? DrawCall::Kind::Fill : DrawCall::Kind::Blit;
    if (recorder_) recorder_->push_back({kind, texture_, mode_, src, dst, color, {}, {}});
}

void QuadBatch::flushSoftware() {
    size_t quads = vertices_.size() / 4;
    size_t run = 0;  // first quad of the pending geometry run
    SDL_Rect src;
    SDL_FRect dst;
    // Turned quads wait in a run until an upright one comes. For turned, turned, upright, turned,
    // quads 0 and 1 are drawn first, then quad 2 is blitted, and quad 3 goes out after the loop.
    // Blitting before the run is drawn would break the drawing order.
    for (size_t q = 0; q < quads; ++q) {
        if (!blitRect(q, src, dst)) continue;
        drawTurned(run, q);
        blit(src, dst, vertices_[q * 4].color, solid_[q]);
        run = q + 1;
    }
    drawTurned(run, quads);
}

// Turned quads: those that qualify from prepared pixels, the others as SDL geometry, in order.
void QuadBatch::drawTurned(size_t firstQuad, size_t endQuad) {
    // Prepared pixels need a texture that never changes and a blended draw, and they leave no call
    // to record; otherwise the whole range goes out as geometry.
    if (!stable_ || !blend_ || recorder_) {
        drawGeometry(firstQuad, endQuad);
        return;
    }
    size_t run = firstQuad;
    for (size_t q = firstQuad; q < endQuad; ++q) {
        const SDL_Vertex* v = vertices_.data() + q * 4;
        if (!TurnedQuads::qualifies(v)) continue;
        drawGeometry(run, q);
        // When the prepared draw reports failure, this one quad falls back to geometry at the same
        // place in the order.
        if (!turned_.draw(texture_, v, clipped_ ? &clip_ : nullptr)) drawGeometry(q, q + 1);
        run = q + 1;
    }
    drawGeometry(run, endQuad);
}

void QuadBatch::flush() {
    // Nothing pending also covers the time before the first add, when texture_ is still null and
    // has no state to apply.
    if (indices_.empty()) return;
    applyTextureState();
    if (software_)
        flushSoftware();
    else
        drawGeometry(0, vertices_.size() / 4);
    // Counts batches, not SDL calls: a software batch split into many blits still adds one.
    ++drawCalls_;
    vertices_.clear();
    indices_.clear();
    solid_.clear();
}

void QuadBatch::clip(const SDL_Rect* rect) {
    // Quads added earlier belong to the old cut, so they are drawn before it changes.
    flush();
    clipped_ = rect != nullptr;
    if (rect) clip_ = *rect;
    SDL_RenderSetClipRect(renderer_, rect);
    if (recorder_)
        recorder_->push_back(
            {DrawCall::Kind::Clip, nullptr, mode_, rect ? *rect : SDL_Rect{}, {}, {}, {}, {}});
}

void replayDrawCall(SDL_Renderer* renderer, const DrawCall& call) {
    // A clip is recorded with a null texture, so it is handled before the texture's filter is
    // looked at.
    if (call.kind == DrawCall::Kind::Clip) {
        bool none = call.src.w <= 0 || call.src.h <= 0;
        SDL_RenderSetClipRect(renderer, none ? nullptr : &call.src);
        return;
    }
    SDL_ScaleMode current;
    // The texture's filter may have changed since the call was recorded, so it is set again, after
    // the queued draws that depend on the current one have run.
    if (SDL_GetTextureScaleMode(call.texture, &current) == 0 && current != call.scaleMode) {
        SDL_RenderFlush(renderer);
        SDL_SetTextureScaleMode(call.texture, call.scaleMode);
    }
    switch (call.kind) {
        case DrawCall::Kind::Blit:
            issueBlit(renderer, call.texture, call.src, call.dst, call.color);
            return;
        case DrawCall::Kind::Fill:
            issueFill(renderer, call.dst, call.color);
            return;
        case DrawCall::Kind::Geometry:
        case DrawCall::Kind::Clip:
            break;
    }
    issueGeometry(renderer, call.texture, call.vertices.data(),
                  static_cast<int>(call.vertices.size()), call.indices.data(),
                  static_cast<int>(call.indices.size()));
}

}  // namespace rt
