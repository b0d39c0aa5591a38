// Stretched glyph pages dropped by the sweep once no draw uses them, and the cells still drawn
// stretched again with the same pixels.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

#include "GfxCanvas.hpp"
#include "runtime/gfx/GlyphAtlas.hpp"
#include "runtime/gfx/ScaledGlyphs.hpp"

namespace {

using gfxtest::Canvas;

class ScaledGlyphsSweep : public ::testing::Test {
protected:
    Canvas canvas{200, 200};
    uint64_t created = 0;
    rt::GlyphAtlas atlas{canvas.sdl, canvas.log, rt::SdlRenderer::defaultFontFile(), created};
    rt::ScaledGlyphs scaled{canvas.sdl, atlas, created};

    // The glyph stretched to twice its size for `blitClass`, drawn at the top left corner of a
    // cleared canvas: the pixels it gives.
    std::vector<uint32_t> drawn(char32_t ch, int blitClass) {
        const rt::Glyph* g = atlas.glyph(40, 0, ch);
        EXPECT_TRUE(g && g->page >= 0);
        if (!g || g->page < 0) return {};
        SDL_Rect cell;
        SDL_Texture* t = scaled.get(g->page, g->src, g->src.w * 2, g->src.h * 2, blitClass, cell);
        EXPECT_NE(t, nullptr);
        if (!t) return {};
        SDL_SetRenderDrawColor(canvas.sdl, 0, 0, 0, 255);
        SDL_RenderClear(canvas.sdl);
        SDL_Rect to{0, 0, cell.w, cell.h};
        SDL_RenderCopy(canvas.sdl, t, &cell, &to);
        SDL_RenderFlush(canvas.sdl);
        std::vector<uint32_t> px;
        for (int y = 0; y < cell.h; ++y)
            for (int x = 0; x < cell.w; ++x)
                px.push_back(static_cast<const uint32_t*>(
                    canvas.surface->pixels)[y * canvas.surface->pitch / 4 + x]);
        return px;
    }
};

TEST_F(ScaledGlyphsSweep, DropsPagesNotDrawnFromAndStretchesTheOthersAgainAlike) {
    scaled.setFrame(0);
    const std::vector<uint32_t> first = drawn(U'モ', 0);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(scaled.pageCount(), 1);
    // Drawn lately: kept.
    EXPECT_FALSE(scaled.sweep(200, 240));
    EXPECT_EQ(scaled.pageCount(), 1);

    // Another class's page in use later; the first one's goes.
    scaled.setFrame(500);
    const std::vector<uint32_t> other = drawn(U'ル', 1);
    EXPECT_EQ(scaled.pageCount(), 2);
    EXPECT_TRUE(scaled.sweep(600, 240));
    EXPECT_EQ(scaled.pageCount(), 1);

    // Both come back as they were drawn before.
    scaled.setFrame(610);
    EXPECT_EQ(drawn(U'モ', 0), first);
    EXPECT_EQ(drawn(U'ル', 1), other);
    EXPECT_EQ(scaled.pageCount(), 2);
}

}  // namespace
