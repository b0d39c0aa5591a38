/*
 * Draws a turned quad by blending stored pixels instead of rasterising it each time. draw()
 * reduces the quad to whole numbers, looks them up in a table of small sets, and on a miss has
 * prepare() let SDL render the quad off screen and read it back. The visible part is then blended
 * row by row through the frame patch. Callers must check qualifies() first and keep setFrame()
 * current, since draw() tests neither and sweep() judges age by that frame.
 */
#include "runtime/gfx/TurnedQuads.hpp"

#include "runtime/gfx/SoftBlend.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

namespace rt {

namespace {

constexpr float LIMIT = 16777216.0f;  // below 2^24 a float's whole part is exact

uint32_t packColor(SDL_Color c) {
    return static_cast<uint32_t>(c.r) << 24 | static_cast<uint32_t>(c.g) << 16 |
           static_cast<uint32_t>(c.b) << 8 | c.a;
}

}  // namespace

size_t TurnedQuads::hashOf(const Key& k) {
    uint64_t h = 0xCBF29CE484222325ull ^ reinterpret_cast<uintptr_t>(k.texture);
    for (int v : k.ints) h = (h ^ static_cast<uint32_t>(v)) * 0x100000001B3ull;
    h = (h ^ k.color) * 0x100000001B3ull;
    // The set is chosen by the remainder of 128, that is by the low seven bits, so higher bits are
    // folded down into them.
    return static_cast<size_t>(h ^ (h >> 31));
}

TurnedQuads::TurnedQuads(SDL_Renderer* renderer)
    : renderer_(renderer), slots_(SETS * WAYS), patch_(renderer) {}

TurnedQuads::~TurnedQuads() {
    if (scratchTarget_) SDL_DestroyTexture(scratchTarget_);
}

bool TurnedQuads::qualifies(const SDL_Vertex* v) {
    for (int i = 0; i < 4; ++i) {
        const SDL_FPoint& p = v[i].position;
        // Written as a negated range test so that NaN, which fails each comparison, is rejected
        // too.
        if (!(p.x >= 0 && p.y >= 0 && p.x < LIMIT && p.y < LIMIT)) return false;
        for (int j = 0; j < i; ++j)
            if (v[j].position.x == p.x || v[j].position.y == p.y) return false;
    }
    // The key and the stored tint take the colour of corner 0 alone, so a quad shaded between its
    // corners cannot be kept.
    for (int i = 1; i < 4; ++i)
        if (std::memcmp(&v[i].color, &v[0].color, sizeof(SDL_Color)) != 0) return false;
    return true;
}

// Fills a slot with the quad's whole box. It borrows the renderer, so target, clip, draw colour
// and blend modes must be put back before it returns, also when drawing fails; `clip` is passed
// only for that.
TurnedQuads::Prepared* TurnedQuads::prepare(const Key& key, SDL_Texture* texture,
                                            const SDL_Vertex* v, int x0, int y0, int w, int h,
                                            const SDL_Rect* clip) {
    if (!growScratch(renderer_, SDL_TEXTUREACCESS_TARGET, scratchTarget_, targetW_, targetH_, w, h))
        return nullptr;
    // The set's free or least recently drawn slot.
    Prepared* set = slots_.data() + hashOf(key) % SETS * WAYS;
    Prepared* p = set;
    // Stops at the first free slot; in a full set it ends on the one with the smallest lastUse.
    for (size_t i = 0; i < WAYS && p->used; ++i)
        if (!set[i].used || set[i].lastUse < p->lastUse) p = set + i;
    SDL_Texture* frame = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, scratchTarget_) != 0) return nullptr;
    // The quad is drawn uncut, because the stored pixels will serve later draws under other clips.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_BlendMode drawBlend;
    Uint8 cr, cg, cb, ca;
    SDL_GetRenderDrawBlendMode(renderer_, &drawBlend);
    SDL_GetRenderDrawColor(renderer_, &cr, &cg, &cb, &ca);
    // The scratch target may be larger than the quad and hold an earlier one; an unblended fill
    // with zeros overwrites that, where a blended one would change nothing.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_Rect box{0, 0, w, h};
    SDL_RenderFillRect(renderer_, &box);
    // Unblended, SDL writes the tinted texel it would blend; untouched pixels stay clear.
    SDL_BlendMode texBlend;
    SDL_GetTextureBlendMode(texture, &texBlend);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_Vertex moved[4];
    for (int i = 0; i < 4; ++i) {
        moved[i] = v[i];
        moved[i].position.x -= static_cast<float>(x0);  // exact: see the header
        moved[i].position.y -= static_cast<float>(y0);
    }
    static constexpr int INDICES[6] = {0, 1, 2, 2, 1, 3};
    // The slot stays unused until its pixels are in, so a failure below cannot leave the new key
    // matching wrong texels.
    p->used = false;
    p->key = key;
    p->w = w;
    p->h = h;
    // A buffer grows at once to the largest quad of its kind seen yet (small ones to a power
    // of two at least): a slot taken in turn by the sizes a turning gear or the wobbling bar
    // goes through grows once, then never again.
    const size_t need = static_cast<size_t>(w) * static_cast<size_t>(h);
    const bool small = need <= SMALL_TEXELS;
    size_t& largest = small ? largestSmall_ : largestLarge_;
    largest = std::max(largest, need);
    // A first 60 x 50 quad needs 3000 texels and reserves 4096; had a small quad of 5000 come
    // before, it would reserve 5000. The resize then fits without allocating.
    if (p->texels.capacity() < need)
        p->texels.reserve(small ? std::max(std::bit_ceil(need), largest) : largest);
    p->texels.resize(need);
    bool ok = SDL_RenderGeometry(renderer_, texture, moved, 4, INDICES, 6) == 0 &&
              SDL_RenderReadPixels(renderer_, &box, SDL_PIXELFORMAT_ARGB8888, p->texels.data(),
                                   w * 4) == 0;
    SDL_SetTextureBlendMode(texture, texBlend);
    SDL_SetRenderTarget(renderer_, frame);
    SDL_RenderSetClipRect(renderer_, clip);
    SDL_SetRenderDrawBlendMode(renderer_, drawBlend);
    SDL_SetRenderDrawColor(renderer_, cr, cg, cb, ca);
    if (!ok) return nullptr;
    // Kept as the blend takes them.
    for (uint32_t& t : p->texels) t = premultiplied(t);
    p->used = true;
    ++prepares_;
    return p;
}

bool TurnedQuads::draw(SDL_Texture* texture, const SDL_Vertex* v, const SDL_Rect* clip) {
    int texW = 0, texH = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &texW, &texH) != 0) return false;
    // The whole numbers SDL's software renderer turns the corners into.
    int px[4], py[4];
    Key key{texture, {}, packColor(v[0].color)};
    for (int i = 0; i < 4; ++i) {
        px[i] = static_cast<int>(v[i].position.x);
        py[i] = static_cast<int>(v[i].position.y);
        // Entries 8 to 15 hold the texels; 0 to 7 wait for the box, since corners are stored
        // relative to it.
        key.ints[8 + i * 2] = static_cast<int>(v[i].tex_coord.x * static_cast<float>(texW));
        key.ints[9 + i * 2] = static_cast<int>(v[i].tex_coord.y * static_cast<float>(texH));
    }
    int x0 = *std::min_element(px, px + 4), x1 = *std::max_element(px, px + 4);
    int y0 = *std::min_element(py, py + 4), y1 = *std::max_element(py, py + 4);
    // Each triangle covers at most its corners' box without its right and bottom edges.
    int w = x1 - x0, h = y1 - y0;
    // An empty box covers no pixel, so the quad counts as drawn; the same goes for one wholly
    // outside the output or the clip.
    if (w <= 0 || h <= 0) return true;
    for (int i = 0; i < 4; ++i) {
        key.ints[i * 2] = px[i] - x0;
        key.ints[i * 2 + 1] = py[i] - y0;
    }
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    // Only dst is cut. The key and the prepared pixels keep the full box, so a quad sliding past
    // an edge still finds its entry.
    SDL_Rect box{x0, y0, w, h}, out{0, 0, outW, outH}, dst;
    if (!SDL_IntersectRect(&box, &out, &dst)) return true;
    if (clip && !SDL_IntersectRect(&dst, clip, &dst)) return true;
    Prepared* p = nullptr;
    Prepared* set = slots_.data() + hashOf(key) % SETS * WAYS;
    // The used flag must be checked as well, because a swept slot keeps its old key.
    for (size_t i = 0; i < WAYS && !p; ++i)
        if (set[i].used && set[i].key == key) p = set + i;
    if (!p) p = prepare(key, texture, v, x0, y0, w, h, clip);
    if (!p) return false;
    p->lastUse = ++uses_;
    p->lastFrame = frame_;
    if (!patch_.read(dst)) return false;
    for (int y = 0; y < dst.h; ++y) {
        // Skips the part cut away: with x0 = 100 and a clip starting at 110, each row begins at
        // stored column 10. Rows are p->w apart, not dst.w.
        const uint32_t* src = p->texels.data() +
                              static_cast<size_t>(dst.y - y0 + y) * static_cast<size_t>(p->w) +
                              (dst.x - x0);
        blendPremultipliedRow(patch_.row(y), src, dst.w);
    }
    return patch_.write();
}

void TurnedQuads::sweep(uint64_t frame, uint64_t keepFrames) {
    for (Prepared& p : slots_) {
        // Judged by capacity, so a slot that once held a large quad counts as large even if a
        // small one is in it now.
        if (p.lastFrame + keepFrames >= frame || p.texels.capacity() <= SMALL_TEXELS) continue;
        p.used = false;
        // Swapping with an empty vector frees the memory; clear() would keep the capacity.
        std::vector<uint32_t>().swap(p.texels);
    }
}

size_t TurnedQuads::texelsHeld() const {
    size_t texels = 0;
    for (const Prepared& p : slots_) texels += p.texels.capacity();
    return texels;
}

}  // namespace rt
