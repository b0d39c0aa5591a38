/*
 * Turns an image drawn under a rotation, scale or skew into an upright texture, made on the CPU
 * and kept for reuse. get() searches the slots; on a miss it gives the least recently used one to
 * fill(), which works out the covered box and the inverse mapping and has resample() write the
 * pixels. The matrix's translation only moves the destination rectangle, so an image that merely
 * moves keeps its texture. get() and sweep() must be given the same frame count, since slots are
 * released by the frame of their last use.
 */
#include "runtime/gfx/TurnedImages.hpp"

#include <algorithm>
#include <cmath>

namespace rt {

namespace {

// A texel premultiplied, as four floats.
struct Px {
    float a = 0, r = 0, g = 0, b = 0;
};

// Alpha is scaled to 0..1 but colours stay on the 0..255 scale: 0x80FF0000 gives a = 0.502 and r =
// 128. Dividing a blended colour by its alpha therefore yields a byte value directly.
inline Px premul(uint32_t t) {
    float a = static_cast<float>(t >> 24) * (1.0f / 255.0f);
    return {a, static_cast<float>((t >> 16) & 0xFF) * a, static_cast<float>((t >> 8) & 0xFF) * a,
            static_cast<float>(t & 0xFF) * a};
}

// The added half makes the truncating cast round to nearest, and the clamp catches quotients that
// float error pushes past 255.
inline uint8_t byteOf(float v) {
    return static_cast<uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
}

}  // namespace

TurnedImages::TurnedImages(SDL_Renderer* renderer, uint64_t& texturesCreated)
    : renderer_(renderer), texturesCreated_(texturesCreated), slots_(SLOTS) {}

// The slots own their textures, so this must run before the renderer is destroyed, which would
// free them too.
TurnedImages::~TurnedImages() {
    for (Slot& s : slots_)
        if (s.texture) SDL_DestroyTexture(s.texture);
}

void TurnedImages::resample(const uint32_t* src, int sw, int sh, int srcPitch, uint32_t* dst, int w,
                            int h, int dstPitch, const std::array<double, 2>& origin,
                            const std::array<double, 2>& du, const std::array<double, 2>& dv) {
    auto texel = [&](int x, int y) -> Px {
        if (x < 0 || y < 0 || x >= sw || y >= sh) return {};  // clear beyond the edges
        // The pitch counts bytes, so the row is found on a byte pointer before indexing by texel.
        return premul(reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(src) +
                                                        static_cast<ptrdiff_t>(y) * srcPitch)[x]);
    };
    for (int j = 0; j < h; ++j) {
        auto* out = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(dst) +
                                                static_cast<ptrdiff_t>(j) * dstPitch);
        // Texel centres lie at half texels.
        double rowX = origin[0] + (j + 0.5) * dv[0] + 0.5 * du[0] - 0.5;
        // With no turn or scale (origin 0, du = (1, 0), dv = (0, 1)) pixel (0, 0) lands at 0.5 -
        // 0.5 = 0, exactly on texel 0, and the image is copied unchanged.
        double rowY = origin[1] + (j + 0.5) * dv[1] + 0.5 * du[1] - 0.5;
        for (int i = 0; i < w; ++i) {
            double fx = rowX + i * du[0], fy = rowY + i * du[1];
            double flx = std::floor(fx), fly = std::floor(fy);
            auto x0 = static_cast<int>(flx), y0 = static_cast<int>(fly);
            // Index -1 is let through because its right or lower neighbour is still inside the
            // image; that mix with clear texels makes the soft border. Further out all four texels
            // are clear.
            if (x0 < -1 || y0 < -1 || x0 >= sw || y0 >= sh) {
                out[i] = 0;
                continue;
            }
            auto wx = static_cast<float>(fx - flx), wy = static_cast<float>(fy - fly);
            Px p00 = texel(x0, y0), p10 = texel(x0 + 1, y0);
            Px p01 = texel(x0, y0 + 1), p11 = texel(x0 + 1, y0 + 1);
            float w00 = (1 - wx) * (1 - wy), w10 = wx * (1 - wy), w01 = (1 - wx) * wy,
                  w11 = wx * wy;
            float a = p00.a * w00 + p10.a * w10 + p01.a * w01 + p11.a * w11;
            // An alpha of at most half a byte step is written as clear, which also keeps the
            // division below away from zero.
            if (a <= 0.5f / 255.0f) {
                out[i] = 0;
                continue;
            }
            // Back to straight alpha. Halfway between opaque red and a clear texel, a = 0.5 and r
            // = 127.5, so r becomes 255 again: the edge fades without darkening.
            float inv = 1.0f / a;
            float r = (p00.r * w00 + p10.r * w10 + p01.r * w01 + p11.r * w11) * inv;
            float g = (p00.g * w00 + p10.g * w10 + p01.g * w01 + p11.g * w11) * inv;
            float b = (p00.b * w00 + p10.b * w10 + p01.b * w01 + p11.b * w11) * inv;
            out[i] = static_cast<uint32_t>(byteOf(a * 255.0f)) << 24 |
                     static_cast<uint32_t>(byteOf(r)) << 16 |
                     static_cast<uint32_t>(byteOf(g)) << 8 | byteOf(b);
        }
    }
}

// On failure the slot's box fields keep their old values although its texture may already be a new
// one, so the caller must not use the slot as filled.
bool TurnedImages::fill(Slot& s, SDL_Texture* source, const Affine& m, const Rect& local) {
    Uint32 format = 0;
    int access = 0, sw = 0, sh = 0;
    // The pixels are reached by locking, which SDL allows only for streaming textures, and
    // resample() reads 32-bit ARGB.
    if (SDL_QueryTexture(source, &format, &access, &sw, &sh) != 0 ||
        format != SDL_PIXELFORMAT_ARGB8888 || access != SDL_TEXTUREACCESS_STREAMING)
        return false;
    double det = m.a * m.d - m.b * m.c;
    // A zero determinant flattens the image to a line and has no inverse to sample through.
    if (det == 0 || !std::isfinite(det) || local.w <= 0 || local.h <= 0) return false;
    // The box the turned image covers around its centre.
    double hw = local.w / 2, hh = local.h / 2;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (double sx : {-hw, hw}) {
        for (double sy : {-hh, hh}) {
            double x = m.a * sx + m.c * sy, y = m.b * sx + m.d * sy;
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    }
    // Rounded outwards so that partly covered pixels stay in: an extent of -7.07 to 7.07 gives
    // left = -8 and w = 16.
    int left = static_cast<int>(std::floor(minX)), top = static_cast<int>(std::floor(minY));
    int w = static_cast<int>(std::ceil(maxX)) - left, h = static_cast<int>(std::ceil(maxY)) - top;
    constexpr int MAX_SIDE = 4096;
    if (w <= 0 || h <= 0 || w > MAX_SIDE || h > MAX_SIDE) return false;
    // Each side only grows: a 100 x 40 texture asked for 60 x 80 becomes 100 x 80. The old one is
    // destroyed after the new one exists, so a failed creation leaves the slot intact.
    if (!s.texture || s.texW < w || s.texH < h) {
        int texW = std::max(w, s.texW), texH = std::max(h, s.texH);
        SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STREAMING, texW, texH);
        if (!t) return false;
        ++texturesCreated_;
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        if (s.texture) SDL_DestroyTexture(s.texture);
        s.texture = t;
        s.texW = texW;
        s.texH = texH;
    }
    // Frame pixel offsets to texels: the inverse of the turn and scale, in texels.
    double kx = sw / local.w, ky = sh / local.h;
    // The source step for one pixel right (du) and one down (dv). For 200 texels across a local
    // width of 100, scaled by 2, kx = 2 and det = 4, so du[0] = 2 * 2 / 4 = 1.
    std::array<double, 2> du{kx * m.d / det, ky * -m.b / det};
    std::array<double, 2> dv{kx * -m.c / det, ky * m.a / det};
    // The source's middle belongs to offset (0, 0); the box's corner lies left and top steps away
    // from it.
    std::array<double, 2> origin{sw / 2.0 + du[0] * left + dv[0] * top,
                                 sh / 2.0 + du[1] * left + dv[1] * top};
    void* srcPixels = nullptr;
    void* dstPixels = nullptr;
    int srcPitch = 0, dstPitch = 0;
    if (SDL_LockTexture(source, nullptr, &srcPixels, &srcPitch) != 0) return false;
    if (SDL_LockTexture(s.texture, nullptr, &dstPixels, &dstPitch) != 0) {
        SDL_UnlockTexture(source);
        return false;
    }
    resample(static_cast<const uint32_t*>(srcPixels), sw, sh, srcPitch,
             static_cast<uint32_t*>(dstPixels), w, h, dstPitch, origin, du, dv);
    SDL_UnlockTexture(s.texture);
    SDL_UnlockTexture(source);
    s.w = w;
    s.h = h;
    s.left = left;
    s.top = top;
    ++made_;
    return true;
}

bool TurnedImages::get(SDL_Texture* source, const Affine& m, const Rect& local, int blitClass,
                       uint64_t frame, Placed& out) {
    std::array<double, 8> key{m.a, m.b, m.c, m.d, local.x, local.y, local.w, local.h};
    Slot* hit = nullptr;
    // Slots never used have lastUse 0 and so are taken before any that has been drawn.
    Slot* oldest = slots_.data();
    for (Slot& s : slots_) {
        if (s.source == source && s.blitClass == blitClass && s.key == key) {
            hit = &s;
            break;
        }
        if (s.lastUse < oldest->lastUse) oldest = &s;
    }
    if (!hit) {
        hit = oldest;
        hit->source = nullptr;  // until filled
        if (!fill(*hit, source, m, local)) return false;
        hit->source = source;
        hit->key = key;
        hit->blitClass = blitClass;
    }
    hit->lastUse = ++uses_;
    hit->lastFrame = frame;
    // The image's centre on the whole pixel nearest its mapped centre.
    Point c = m.apply({local.x + local.w / 2, local.y + local.h / 2});
    auto cx = static_cast<int>(std::lround(c.x)), cy = static_cast<int>(std::lround(c.y));
    out.texture = hit->texture;
    out.texW = hit->texW;
    out.texH = hit->texH;
    // left and top are offsets from the centre: a centre at 100.4 rounds to 100, and left = -8
    // puts the box at 92.
    out.dst = {cx + hit->left, cy + hit->top, hit->w, hit->h};
    return true;
}

void TurnedImages::sweep(uint64_t frame, uint64_t keepFrames) {
    for (Slot& s : slots_) {
        // Adding keepFrames avoids the unsigned wrap a subtraction would cause in the first
        // frames. Last drawn at 100 with 60 to keep, a slot goes at frame 161.
        if (!s.texture || s.lastFrame + keepFrames >= frame) continue;
        SDL_DestroyTexture(s.texture);
        // Clearing the whole slot also drops its source, so no lookup can return the destroyed
        // texture.
        s = Slot{};
    }
}

size_t TurnedImages::bytesHeld() const {
    size_t n = 0;
    for (const Slot& s : slots_) n += size_t(s.texW) * size_t(s.texH) * 4;
    return n;
}

}  // namespace rt
