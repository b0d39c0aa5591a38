/*
 * Shows a finished software-rendered frame in the window by writing the window's own surface and
 * reporting which rectangles of it changed. A frame comes from a render target read back through
 * SDL, from a canvas read in place, or is already in the window surface, and then only its regions
 * are reported. For the first two, maps from window pixels to frame pixels, rebuilt when a size or
 * the scale changes, drive both the choice of window pixels and the copying. A separate path
 * stretches the whole canvas with linear filtering. Both paths need a window and a 32-bit surface,
 * and return false without them.
 */
#include "runtime/gfx/RegionPresenter.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "runtime/Log.hpp"
#include "runtime/gfx/SoftwareRenderer.hpp"

namespace rt {

namespace {

// A software renderer made for a bare surface has no window, so it fails this test and needs
// useCanvas to name one.
bool softwareOnWindow(SDL_Renderer* r) {
    return isSoftwareRenderer(r) && SDL_RenderGetWindow(r) != nullptr;
}

}  // namespace

RegionPresenter::RegionPresenter(SDL_Renderer* renderer, Log& log)
    : renderer_(renderer), log_(log) {
    if (softwareOnWindow(renderer)) {
        window_ = SDL_RenderGetWindow(renderer);
        log_.debug("render: the window is shown by the regions that change");
    }
    shown_.reserve(16);
    runs_.reserve(512);
}

// The view only borrows the canvas's pixels, so freeing it leaves them alone.
RegionPresenter::~RegionPresenter() {
    if (view_) SDL_FreeSurface(view_);
}

// An output set from elsewhere wins; otherwise one is made for window_ on first use. Callers check
// window_ first.
WindowOutput& RegionPresenter::output() {
    if (output_) return *output_;
    if (!sdlOutput_) sdlOutput_.emplace(window_);
    return *sdlOutput_;
}

// Returns false only before the window surface is touched. A stretch or show that fails later is
// logged and still returns true.
bool RegionPresenter::presentSmooth(int frameW, int frameH, double scale) {
    if (!window_ || !canvas_ || scale <= 0) return false;
    SDL_Surface* out = output().surface();
    if (!out || !surfaceFits(out)) return false;
    // Both formats keep the colour in the same bytes; the window's ignores the alpha byte.
    if (!view_ || view_->w != frameW || view_->h != frameH ||
        view_->format->format != out->format->format) {
        if (view_) SDL_FreeSurface(view_);
        // SDL's soft stretch wants both surfaces in one format, so the canvas's pixels are
        // wrapped, not copied, under the window's format.
        view_ = SDL_CreateRGBSurfaceWithFormatFrom(canvas_->pixels, frameW, frameH, 32,
                                                   canvas_->pitch, out->format->format);
        if (!view_) return false;
    }
    // SDL queues drawing, so the canvas may lack the last calls until the queue is run.
    SDL_RenderFlush(renderer_);
    SDL_Rect src{0, 0, frameW, frameH};
    SDL_Rect dst{0, 0, std::min(out->w, static_cast<int>(std::lround(frameW * scale))),
                 std::min(out->h, static_cast<int>(std::lround(frameH * scale)))};
    // What the scaled frame leaves free is painted black: a frame 800 wide at scale 1.5 covers
    // 1200 columns, so a 1280 wide window gets a strip of 80 at the right. The lower strip stops
    // at dst.w, so the two never overlap.
    SDL_Rect right{dst.w, 0, out->w - dst.w, out->h}, below{0, dst.h, dst.w, out->h - dst.h};
    if (right.w > 0) SDL_FillRect(out, &right, 0);
    if (below.h > 0) SDL_FillRect(out, &below, 0);
    SDL_Rect all{0, 0, out->w, out->h};
    if (SDL_SoftStretchLinear(view_, &src, out, &dst) != 0 || !output().show(&all, 1))
        log_.error(std::string("render: cannot show the frame: ") + SDL_GetError());
    pixelsShown_ += static_cast<uint64_t>(out->w) * static_cast<uint64_t>(out->h);
    return true;
}

// Drops the output made for the previous window; the next call to output() makes one for the new
// window.
void RegionPresenter::useCanvas(SDL_Window* window, SDL_Surface* canvas) {
    window_ = window;
    canvas_ = canvas;
    sdlOutput_.reset();
}

// Pixels are copied as whole 32-bit values with no conversion, so only these two layouts, which
// keep the colour in the same bits, will do. The refusal is logged once, not every frame.
bool RegionPresenter::surfaceFits(SDL_Surface* out) {
    Uint32 f = out->format->format;
    bool fits = f == SDL_PIXELFORMAT_RGB888 || f == SDL_PIXELFORMAT_ARGB8888;
    if (!fits && !warned_) {
        warned_ = true;
        log_.info(std::string("render: the window's surface is ") + SDL_GetPixelFormatName(f) +
                  ": frames are shown whole");
    }
    return fits;
}

void RegionPresenter::buildMaps(int frameW, int frameH, int outW, int outH, double scale) {
    if (frameW == mapFrameW_ && frameH == mapFrameH_ && outW == mapOutW_ && outH == mapOutH_ &&
        scale == mapScale_)
        return;
    // A window pixel shows the frame pixel under its centre; past the frame's scaled size,
    // black (INT_MAX keeps the maps sorted).
    auto build = [scale](std::vector<int>& map, int out, int frame) {
        map.resize(static_cast<size_t>(out));
        for (int i = 0; i < out; ++i) {
            // At scale 2, window pixels 0 to 3 give 0.25, 0.75, 1.25 and 1.75, so frame pixels 0,
            // 0, 1, 1. At scale 0.5, pixels 0 and 1 give 1 and 3, and frame pixels 0 and 2 are not
            // shown.
            auto at = static_cast<long>(std::floor((i + 0.5) / scale));
            map[static_cast<size_t>(i)] = at < frame ? static_cast<int>(at) : INT_MAX;
        }
    };
    build(cols_, outW, frameW);
    build(rows_, outH, frameH);
    mapFrameW_ = frameW;
    mapFrameH_ = frameH;
    mapOutW_ = outW;
    mapOutH_ = outH;
    mapScale_ = scale;
}

// Finds the half-open range of window pixels that show frame pixels from `from` up to, not
// including, `to`. It relies on the map being sorted. At scale 2, frame 3 to 5 gives window 6 to
// 10; at scale 0.5 the map is 1, 3, 5 and so on, so frame 2 to 3 gives an empty range.
void RegionPresenter::span(const std::vector<int>& map, int from, int to, int& first, int& last) {
    first = static_cast<int>(std::lower_bound(map.begin(), map.end(), from) - map.begin());
    last = static_cast<int>(std::lower_bound(map.begin(), map.end(), to) - map.begin());
}

// `from` points at the frame pixel (src.x, src.y) and `pitch` counts pixels, not bytes. `out` must
// lie where the maps hold real frame pixels, since an INT_MAX entry would be used as an index.
void RegionPresenter::copyScaled(const uint32_t* from, int pitch, const SDL_Rect& src,
                                 const SDL_Rect& out, SDL_Surface* surface) {
    auto* base = static_cast<uint8_t*>(surface->pixels);
    const int* cols = cols_.data() + out.x;
    // The row as runs of neighbouring frame pixels, each a plain copy (a shrunk window skips a
    // column now and then; an enlarged one repeats them, and is copied pixel by pixel).
    runs_.clear();
    for (int i = 0; i < out.w;) {
        int start = i;
        while (i + 1 < out.w && cols[i + 1] == cols[i] + 1) ++i;
        ++i;
        runs_.push_back({start, cols[start], i - start});
    }
    // Runs pay off when they average at least four pixels. At scale 2 the columns 0, 0, 1, 1, 2
    // break into runs of about two, so the row goes pixel by pixel.
    bool byRuns = runs_.size() * 4 <= static_cast<size_t>(out.w);
    const uint32_t* lastRow = nullptr;
    // Rows a few below are asked for ahead: each lies in a page of its own, none of them
    // cached after the sleep between frames.
    constexpr int ROWS_AHEAD = 4;
    auto ask = [&](int y) {
        // The maps hold positions in the whole frame, so src.x and src.y are taken off to index
        // from the start of the piece.
        const auto* line =
            from + static_cast<ptrdiff_t>(rows_[static_cast<size_t>(y)] - src.y) * pitch - src.x;
        __builtin_prefetch(line + cols[0]);
        __builtin_prefetch(line + cols[out.w - 1]);
        const auto* row = base + static_cast<ptrdiff_t>(y) * surface->pitch + out.x * 4;
        __builtin_prefetch(row, 1);
        __builtin_prefetch(row + out.w * 4 - 1, 1);
    };
    for (int y = out.y; y < std::min(out.y + ROWS_AHEAD, out.y + out.h); ++y) ask(y);
    for (int y = out.y; y < out.y + out.h; ++y) {
        if (y + ROWS_AHEAD < out.y + out.h) ask(y + ROWS_AHEAD);
        auto* row =
            reinterpret_cast<uint32_t*>(base + static_cast<ptrdiff_t>(y) * surface->pitch) + out.x;
        // An enlarged window repeats frame rows, and a repeat is copied from the window row just
        // written. lastRow is null on the first row, which keeps the look at y - 1 inside this
        // piece.
        if (lastRow && rows_[static_cast<size_t>(y)] == rows_[static_cast<size_t>(y) - 1]) {
            std::memcpy(row, lastRow, static_cast<size_t>(out.w) * 4);
            lastRow = row;
            continue;
        }
        const uint32_t* line =
            from + static_cast<ptrdiff_t>(rows_[static_cast<size_t>(y)] - src.y) * pitch - src.x;
        if (byRuns)
            for (const Run& r : runs_)
                std::memcpy(row + r.out, line + r.from, static_cast<size_t>(r.length) * 4);
        else
            for (int i = 0; i < out.w; ++i) row[i] = line[cols[i]];
        lastRow = row;
    }
}

// The maps are sorted, so the first INT_MAX in each marks where the frame ends. Needs maps built
// for this surface's size.
void RegionPresenter::blackOutside(SDL_Surface* surface) {
    int firstCol =
        static_cast<int>(std::lower_bound(cols_.begin(), cols_.end(), INT_MAX) - cols_.begin());
    int firstRow =
        static_cast<int>(std::lower_bound(rows_.begin(), rows_.end(), INT_MAX) - rows_.begin());
    SDL_Rect right{firstCol, 0, surface->w - firstCol, surface->h};
    SDL_Rect below{0, firstRow, firstCol, surface->h - firstRow};
    if (right.w > 0) SDL_FillRect(surface, &right, 0);
    if (below.h > 0 && below.w > 0) SDL_FillRect(surface, &below, 0);
}

bool RegionPresenter::present(SDL_Texture* target, int frameW, int frameH, double scale,
                              const std::vector<Rect>& regions, bool whole) {
    if (!window_ || scale <= 0) return false;
    SDL_Surface* out = output().surface();
    if (!out || !surfaceFits(out)) return false;
    shown_.clear();
    SDL_Rect all{0, 0, out->w, out->h};
    if (!target && !canvas_) {
        // Drawn into the window surface itself: the regions are window pixels already.
        if (whole) {
            shown_.push_back(all);
        } else {
            for (const Rect& r : regions) {
                // Rounded outwards so that partly covered pixels count: x 10.4 with width 5.2
                // becomes 10 to 16, six pixels. The cut to the window then drops regions wholly
                // outside it.
                SDL_Rect px{static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
                            static_cast<int>(std::ceil(r.x + r.w) - std::floor(r.x)),
                            static_cast<int>(std::ceil(r.y + r.h) - std::floor(r.y))};
                SDL_Rect cut;
                if (SDL_IntersectRect(&px, &all, &cut)) shown_.push_back(cut);
            }
        }
    } else {
        buildMaps(frameW, frameH, out->w, out->h, scale);
        if (SDL_MUSTLOCK(out) && SDL_LockSurface(out) != 0) return false;
        if (whole) blackOutside(out);
        if (target && SDL_SetRenderTarget(renderer_, target) != 0) return false;
        // A canvas is read in place, once SDL has drawn all it was asked to.
        if (!target) SDL_RenderFlush(renderer_);
        auto copy = [&](int x0, int y0, int x1, int y1) {
            int c0, c1, r0, r1;
            span(cols_, std::max(0, x0), std::min(frameW, x1), c0, c1);
            span(rows_, std::max(0, y0), std::min(frameH, y1), r0, r1);
            // A region off the frame, or one whose pixels a shrunk window skips, has nothing to
            // copy.
            if (c0 >= c1 || r0 >= r1) return;
            SDL_Rect src{cols_[static_cast<size_t>(c0)], rows_[static_cast<size_t>(r0)], 0, 0};
            // The source is taken back from the maps, so only frame pixels that are shown get
            // read. At scale 2, window columns 6 to 10 give src.x 3 and width 4 + 1 - 3 = 2.
            src.w = cols_[static_cast<size_t>(c1) - 1] + 1 - src.x;
            src.h = rows_[static_cast<size_t>(r1) - 1] + 1 - src.y;
            SDL_Rect dst{c0, r0, c1 - c0, r1 - r0};
            if (!target) {
                const auto* at = static_cast<const uint8_t*>(canvas_->pixels) +
                                 static_cast<ptrdiff_t>(src.y) * canvas_->pitch;
                copyScaled(reinterpret_cast<const uint32_t*>(at) + src.x, canvas_->pitch / 4, src,
                           dst, out);
                shown_.push_back(dst);
                return;
            }
            size_t need = static_cast<size_t>(src.w) * static_cast<size_t>(src.h);
            // The buffer only grows, so later regions of the same size or smaller allocate
            // nothing.
            if (staging_.size() < need) staging_.resize(need);
            // A region that cannot be read is left out of shown_.
            if (SDL_RenderReadPixels(renderer_, &src, SDL_PIXELFORMAT_ARGB8888, staging_.data(),
                                     src.w * 4) != 0)
                return;
            copyScaled(staging_.data(), src.w, src, dst, out);
            shown_.push_back(dst);
        };
        if (whole) {
            copy(0, 0, frameW, frameH);
        } else {
            for (const Rect& r : regions)
                copy(static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
                     static_cast<int>(std::ceil(r.x + r.w)),
                     static_cast<int>(std::ceil(r.y + r.h)));
        }
        if (SDL_MUSTLOCK(out)) SDL_UnlockSurface(out);
        // The black margins were painted too, so the whole window is reported instead of the
        // frame's rectangle alone.
        if (whole) {
            shown_.clear();
            shown_.push_back(all);
        }
    }
    // Overlapping regions are counted once for each.
    for (const SDL_Rect& r : shown_)
        pixelsShown_ += static_cast<uint64_t>(r.w) * static_cast<uint64_t>(r.h);
    // No window pixel changed, which counts as success without calling the output.
    if (shown_.empty()) return true;
    if (!output().show(shown_.data(), static_cast<int>(shown_.size())))
        log_.error(std::string("render: cannot show the frame: ") + SDL_GetError());
    return true;
}

}  // namespace rt
