/*
 * Turns characters into pixels on shared texture pages and remembers where each one lies. A glyph
 * asked for by size, outline and character comes from a cache; on a miss its font is opened, and
 * it is measured, rendered, trimmed, given a cell on a page and stored. A queue filled from texts
 * runs the same path ahead of need, in portions. A page is a main texture, twins made on demand
 * and a copy in memory that fills later twins, so all of them must change together. Cells are not
 * given back: the atlas only grows, up to a page limit.
 */
#include "runtime/gfx/GlyphAtlas.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "runtime/Log.hpp"
#include "runtime/gfx/SoftwareRenderer.hpp"
#include "runtime/gfx/Utf8.hpp"

namespace rt {

namespace {

// These limits also keep the packed keys sound: glyphKey() leaves 11 bits for the size, so a size
// above 2047 would run into the outline's bits. Callers clamp before they build a key.
constexpr int MAX_SIZE = 512;
constexpr int MAX_OUTLINE = 64;
// Empty pixels around each cell so that filtering never reads a neighbour.
constexpr int PAD = 1;
// A shelf takes glyphs up to this much shorter than itself before a new shelf is opened.
constexpr double SHELF_SLACK = 1.3;

// Margin each side of a narrowed separator's ink, as a share of the font size.
constexpr double SEPARATOR_MARGIN = 0.06;

bool isDigit(char32_t ch) {
    return ch >= U'0' && ch <= U'9';
}
bool isSeparator(char32_t ch) {
    return ch == U',' || ch == U'.';
}

// Character in bits 0 to 20 (enough for all of Unicode), size from bit 21, outline from bit 32;
// preparePending() unpacks the same layout, so the two change together. Size 24, outline 2 and 'A'
// (65) give 65 + 24 * 2^21 + 2 * 2^32.
uint64_t glyphKey(int size, int outline, char32_t ch) {
    return static_cast<uint64_t>(ch) | (static_cast<uint64_t>(size) << 21) |
           (static_cast<uint64_t>(outline) << 32);
}

// Trims a rendered glyph to the pixels with any coverage.
SDL_Rect visibleBox(const SDL_Surface* s) {
    // Starts inside out, so the first covered pixel sets all four edges and a maxX still at -1
    // means that none was found (a space).
    int minX = s->w, minY = s->h, maxX = -1, maxY = -1;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                            y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            // The top byte is alpha only in ARGB8888, which is why render() converts the surface
            // first.
            if ((row[x] >> 24) == 0) continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    if (maxX < 0) return {0, 0, 0, 0};
    return {minX, minY, maxX - minX + 1, maxY - minY + 1};
}

}  // namespace

GlyphAtlas::GlyphAtlas(SDL_Renderer* renderer, Log& log, std::string fontFile,
                       uint64_t& texturesCreated)
    : renderer_(renderer),
      log_(log),
      fontFile_(std::move(fontFile)),
      texturesCreated_(texturesCreated) {
    // A failure here or below is final: fontFailed_ makes font() return null from then on, so the
    // error is logged once and not for every glyph.
    if (!TTF_WasInit() && TTF_Init() != 0) {
        log_.error(std::string("text: SDL_ttf cannot start: ") + TTF_GetError());
        fontFailed_ = true;
        return;
    }
    // Checked up front so the one line says what to install instead of a bare open error.
    std::error_code ec;
    if (!std::filesystem::exists(fontFile_, ec)) {
        log_.error("text: font file " + fontFile_ +
                   " is missing; install the Debian package fonts-motoya-l-maruberi");
        fontFailed_ = true;
    }
}

// Has to run while the renderer and SDL_ttf are still up, since SDL destroys a renderer's textures
// along with it.
GlyphAtlas::~GlyphAtlas() {
    for (auto& [key, f] : fonts_) TTF_CloseFont(f);
    for (Page& p : pages_) {
        SDL_DestroyTexture(p.texture);
        for (SDL_Texture* t : p.twins) SDL_DestroyTexture(t);
    }
}

// `pixels` points at the cell's own top left inside a larger image, and `pitch` is that image's
// row length in bytes. The copy in memory is written even when no twin exists yet, because page()
// fills a new twin from it alone.
void GlyphAtlas::upload(Page& p, const SDL_Rect& cell, const uint8_t* pixels, int pitch) {
    SDL_UpdateTexture(p.texture, &cell, pixels, pitch);
    for (SDL_Texture* t : p.twins)
        if (t) SDL_UpdateTexture(t, &cell, pixels, pitch);
    for (int y = 0; y < cell.h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(pixels + y * pitch);
        std::copy(row, row + cell.w,
                  p.pixels.get() + static_cast<long>(cell.y + y) * PAGE_SIDE + cell.x);
    }
}

// Class 0, or one out of range, gets the main texture. So does a class whose twin cannot be made:
// the picture is the same, and the next call tries again.
SDL_Texture* GlyphAtlas::page(int index, int blitClass) {
    Page& p = pages_[static_cast<size_t>(index)];
    if (blitClass <= 0 || blitClass > 3) return p.texture;
    SDL_Texture*& twin = p.twins[blitClass];
    if (twin) return twin;
    twin = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                             PAGE_SIDE, PAGE_SIDE);
    if (!twin) return p.texture;
    ++texturesCreated_;
    SDL_UpdateTexture(twin, nullptr, p.pixels.get(), PAGE_SIDE * 4);
    SDL_SetTextureBlendMode(twin, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(twin, SDL_ScaleModeLinear);
    return twin;
}

// The outline is a setting of the opened font, so each pair of size and outline keeps a font of
// its own rather than switching one back and forth.
TTF_Font* GlyphAtlas::font(int size, int outline) {
    if (fontFailed_) return nullptr;
    uint32_t key = static_cast<uint32_t>(size) | (static_cast<uint32_t>(outline) << 16);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(fontFile_.c_str(), size);
    if (!f) {
        log_.error("text: cannot open font " + fontFile_ + ": " + TTF_GetError() +
                   " (Debian package fonts-motoya-l-maruberi)");
        fontFailed_ = true;
        return nullptr;
    }
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    if (outline > 0) TTF_SetFontOutline(f, outline);
    fonts_.emplace(key, f);
    return f;
}

int GlyphAtlas::lineHeight(int size) {
    TTF_Font* f = font(std::clamp(size, 1, MAX_SIZE), 0);
    return f ? TTF_FontHeight(f) : 0;
}

int GlyphAtlas::ascent(int size) {
    TTF_Font* f = font(std::clamp(size, 1, MAX_SIZE), 0);
    return f ? TTF_FontAscent(f) : 0;
}

// Metrics come from the fill font even for outlined glyphs, so both layers of a text advance
// alike. If SDL_ttf has none for the character, the defaults are returned, and metrics() caches
// them too.
GlyphMetrics GlyphAtlas::measure(TTF_Font* fill, int size, char32_t ch) {
    GlyphMetrics m;
    int minX = 0, maxX = 0, minY, maxY, advance = 0;
    if (TTF_GlyphMetrics32(fill, static_cast<Uint32>(ch), &minX, &maxX, &minY, &maxY, &advance) !=
        0)
        return m;
    m.advance = static_cast<float>(advance);
    // Every digit advances by the widest digit's width, so a changing number does not move the
    // characters after it. The shift is left alone: a narrow digit has its spare room on the
    // right.
    if (isDigit(ch)) {
        for (char32_t d = U'0'; d <= U'9'; ++d)
            if (TTF_GlyphMetrics32(fill, static_cast<Uint32>(d), &minX, &maxX, &minY, &maxY,
                                   &advance) == 0)
                m.advance = std::max(m.advance, static_cast<float>(advance));
    } else if (isSeparator(ch) && maxX > minX) {
        // The ink is moved to start `margin` after the pen and gets the same margin behind it. At
        // size 50 the margin is 3; ink from 4 to 9 then gives a shift of -1 and an advance of 5 +
        // 6 = 11.
        int margin = std::max(1, static_cast<int>(std::lround(size * SEPARATOR_MARGIN)));
        m.shift = margin - minX;
        m.advance = static_cast<float>(maxX - minX + 2 * margin);
    }
    return m;
}

const GlyphMetrics* GlyphAtlas::metrics(int size, char32_t ch) {
    size = std::clamp(size, 1, MAX_SIZE);
    uint64_t key = glyphKey(size, 0, ch);
    auto it = metrics_.find(key);
    if (it != metrics_.end()) return &it->second;
    TTF_Font* fill = font(size, 0);
    if (!fill) return nullptr;
    return &metrics_.emplace(key, measure(fill, size, ch)).first->second;
}

// Only queues, and renders nothing. An outlined text needs two glyphs a character, fill and
// outline, but repeats are dropped: "11" with an outline queues two keys, not four.
void GlyphAtlas::prepare(int size, int outline, std::string_view text) {
    if (fontFailed_) return;
    size = std::clamp(size, 1, MAX_SIZE);
    outline = std::clamp(outline, 0, MAX_OUTLINE);
    auto queue = [this](uint64_t key) {
        if (!glyphs_.count(key) && queued_.insert(key).second) pending_.push_back(key);
    };
    for (size_t pos = 0; pos < text.size();) {
        char32_t ch = decodeUtf8(text, pos);
        if (ch == U'\n' || ch == U'\r') continue;
        queue(glyphKey(size, 0, ch));
        if (outline > 0) queue(glyphKey(size, outline, ch));
    }
}

// Handles up to `count` queued glyphs and returns how many are left: with 10 queued and a count of
// 4, calls return 6, 2, then 0. One that glyph() has rendered in the meantime still counts, though
// it costs just a lookup.
size_t GlyphAtlas::preparePending(size_t count) {
    if (pending_.empty()) return 0;
    for (; count > 0 && nextPending_ < pending_.size(); --count) {
        uint64_t key = pending_[nextPending_++];
        glyph(static_cast<int>((key >> 21) & 0x7FF), static_cast<int>(key >> 32),
              static_cast<char32_t>(key & 0x1FFFFF));
    }
    if (nextPending_ < pending_.size()) return pending_.size() - nextPending_;
    // All done: the queue's memory goes back.
    std::vector<uint64_t>().swap(pending_);
    // Swapped rather than cleared, as clear() would keep the memory. The index goes back to 0 with
    // them, since prepare() may start a new queue.
    std::unordered_set<uint64_t>().swap(queued_);
    nextPending_ = 0;
    return 0;
}

// Null only when the font cannot be opened. A glyph without an image (a space, or no room left) is
// still returned, for its advance.
const Glyph* GlyphAtlas::glyph(int size, int outline, char32_t ch) {
    size = std::clamp(size, 1, MAX_SIZE);
    outline = std::clamp(outline, 0, MAX_OUTLINE);
    uint64_t key = glyphKey(size, outline, ch);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return &it->second;
    return render(key, size, outline, ch);
}

const Glyph* GlyphAtlas::render(uint64_t key, int size, int outline, char32_t ch) {
    TTF_Font* fill = font(size, 0);
    TTF_Font* f = outline > 0 ? font(size, outline) : fill;
    if (!f) return nullptr;
    Glyph g;
    // Not null here: had the fill font failed, fontFailed_ would have made `f` null as well, and
    // the fill font is already open for metrics() to find.
    const GlyphMetrics& m = *metrics(size, ch);
    g.advance = m.advance;
    SDL_Surface* raw =
        TTF_RenderGlyph32_Blended(f, static_cast<Uint32>(ch), SDL_Color{255, 255, 255, 255});
    SDL_Surface* s = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    SDL_FreeSurface(raw);
    if (s) {
        SDL_Rect box = visibleBox(s);
        // An outlined glyph's image starts `outline` pixels up and left of the fill glyph's.
        g.offsetX = box.x - outline + m.shift;
        g.offsetY = box.y - outline;
        // When this fails the glyph is stored all the same, so the cache answers next time and the
        // rendering is not repeated.
        if (box.w > 0 && allocate(box.w, box.h, g.page, g.src)) {
            const auto* pixels =
                static_cast<const uint8_t*>(s->pixels) + box.y * s->pitch + box.x * 4;
            upload(pages_[static_cast<size_t>(g.page)], g.src, pixels, s->pitch);
        }
        SDL_FreeSurface(s);
    }
    return &glyphs_.emplace(key, g).first->second;
}

// Pages are tried from the oldest, so gaps on earlier ones fill before a new one is made. The size
// check comes first: a glyph too large for an empty page must not cost one.
bool GlyphAtlas::allocate(int w, int h, int& page, SDL_Rect& cell) {
    if (w + PAD > PAGE_SIDE || h + PAD > PAGE_SIDE) return false;
    for (size_t i = 0; i < pages_.size(); ++i) {
        if (placeIn(pages_[i], w, h, cell)) {
            page = static_cast<int>(i);
            return true;
        }
    }
    if (!addPage()) return false;
    page = static_cast<int>(pages_.size() - 1);
    return placeIn(pages_.back(), w, h, cell);
}

bool GlyphAtlas::placeIn(Page& p, int w, int h, SDL_Rect& cell) {
    for (Shelf& shelf : p.shelves) {
        // The second test keeps small glyphs from wasting tall shelves: a shelf 30 high takes a
        // glyph 24 high (31.2 >= 30) but not one 23 high (29.9).
        bool fits = h <= shelf.height && h * SHELF_SLACK >= shelf.height;
        if (!fits || shelf.x + w + PAD > PAGE_SIDE) continue;
        cell = {shelf.x, shelf.y, w, h};
        shelf.x += w + PAD;
        return true;
    }
    // No shelf suits, so one exactly as high as this glyph opens below the others. Padding is
    // added right of and below a cell, which is enough to part it from its neighbours.
    if (p.nextY + h + PAD > PAGE_SIDE) return false;
    p.shelves.push_back({p.nextY, h, w + PAD});
    cell = {0, p.nextY, w, h};
    p.nextY += h + PAD;
    return true;
}

namespace {

// A page's pixels, clear, in 2 MB pages where the kernel gives them: the rows of a glyph lie
// a page's width apart, so in 4 KB pages every row of every glyph drawn takes a TLB entry of
// its own, and the counter's text is drawn again every frame, its entries long gone.
uint32_t* clearPagePixels() {
    constexpr size_t HUGE_PAGE = size_t{2} << 20;
    constexpr size_t BYTES = size_t{GlyphAtlas::PAGE_SIDE} * GlyphAtlas::PAGE_SIDE * 4;
    // aligned_alloc wants a size that is a multiple of the alignment. The block must be released
    // with std::free, not delete[].
    static_assert(BYTES % HUGE_PAGE == 0);
    void* pixels = std::aligned_alloc(HUGE_PAGE, BYTES);
    if (!pixels) return nullptr;
    madvise(pixels, BYTES, MADV_HUGEPAGE);  // a hint: small pages where it is not taken
    // Comes after the hint, because this first write is what makes the kernel supply the pages.
    std::memset(pixels, 0, BYTES);
    return static_cast<uint32_t*>(pixels);
}

}  // namespace

bool GlyphAtlas::addPage() {
    if (pages_.size() >= MAX_PAGES) {
        // Each further character without a cell comes through here, hence the flag that lets the
        // message out once.
        if (!fullLogged_) log_.error("text: glyph atlas full; new characters are not drawn");
        fullLogged_ = true;
        return false;
    }
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STATIC, PAGE_SIDE, PAGE_SIDE);
    ++texturesCreated_;
    if (!t) {
        log_.error(std::string("text: cannot create an atlas page: ") + SDL_GetError());
        return false;
    }
    Page::Pixels clear(clearPagePixels());
    if (!clear) {
        SDL_DestroyTexture(t);
        log_.error("text: no memory for an atlas page");
        return false;
    }
    // A new texture's pixels are undefined on some renderers; the padding must be clear. SDL's
    // software textures start clear: writing 4 MB again would only cost the first frame.
    if (!isSoftwareRenderer(renderer_)) SDL_UpdateTexture(t, nullptr, clear.get(), PAGE_SIDE * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    pages_.push_back({t, {}, 0, std::move(clear), {}});
    return true;
}

}  // namespace rt
