// Turned quads' prepared pixels: the sweep lets go of a large picture's slots no draw has used
// lately, keeps the small buffers, and a quad drawn again afterwards has the same pixels.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/gfx/TurnedQuads.hpp"

namespace {

class TurnedQuadsSweep : public ::testing::Test {
protected:
    void SetUp() override {
        canvas = SDL_CreateRGBSurfaceWithFormat(0, 400, 400, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(canvas);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        big = texture(240, 160);
        small = texture(20, 16);
        quads = std::make_unique<rt::TurnedQuads>(renderer);
        quads->setCanvas(canvas);
    }
    void TearDown() override {
        quads.reset();
        SDL_DestroyTexture(big);
        SDL_DestroyTexture(small);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(canvas);
    }

    SDL_Texture* texture(int w, int h) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                static_cast<uint32_t*>(s->pixels)[y * s->pitch / 4 + x] =
                    0xC0000000u | static_cast<uint32_t>(x * 5 & 0xFF) << 16 |
                    static_cast<uint32_t>(y * 3 & 0xFF) << 8;
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_FreeSurface(s);
        return t;
    }

    // The texture's quad turned by `degrees` about (cx, cy); the canvas's pixels after it is
    // drawn on a cleared canvas.
    std::vector<uint32_t> drawTurned(SDL_Texture* t, double degrees, float cx, float cy) {
        int w = 0, h = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
        const double a = degrees * M_PI / 180, c = std::cos(a), s = std::sin(a);
        const float corner[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        SDL_Vertex v[4];
        for (int i = 0; i < 4; ++i) {
            double x = (corner[i][0] - 0.5) * w, y = (corner[i][1] - 0.5) * h;
            v[i].position = {cx + static_cast<float>(x * c - y * s),
                             cy + static_cast<float>(x * s + y * c)};
            v[i].color = {255, 255, 255, 255};
            v[i].tex_coord = {corner[i][0], corner[i][1]};
        }
        EXPECT_TRUE(rt::TurnedQuads::qualifies(v));
        SDL_FillRect(canvas, nullptr, 0xFF102030);
        EXPECT_TRUE(quads->draw(t, v, nullptr));
        const auto* px = static_cast<const uint32_t*>(canvas->pixels);
        return {px, px + canvas->w * canvas->h};
    }

    SDL_Surface* canvas = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* big = nullptr;
    SDL_Texture* small = nullptr;
    std::unique_ptr<rt::TurnedQuads> quads;
};

TEST_F(TurnedQuadsSweep, LetsGoOfLargePicturesNotDrawnLatelyAndDrawsThemAgainAlike) {
    quads->setFrame(1);
    const std::vector<uint32_t> bigFirst = drawTurned(big, 17, 200, 200);
    for (int angle = 18; angle < 30; ++angle) drawTurned(big, angle, 200, 200);
    const std::vector<uint32_t> smallFirst = drawTurned(small, 17, 100, 100);
    const size_t held = quads->texelsHeld();
    EXPECT_GT(held, 12u * 240 * 160);

    // Drawn lately: all kept.
    quads->sweep(100, 240);
    EXPECT_EQ(quads->texelsHeld(), held);
    // Long after, only the small slot's buffer stays.
    quads->sweep(1000, 240);
    EXPECT_LE(quads->texelsHeld(), rt::TurnedQuads::SMALL_TEXELS);

    quads->setFrame(1001);
    EXPECT_EQ(drawTurned(big, 17, 200, 200), bigFirst);
    EXPECT_EQ(drawTurned(small, 17, 100, 100), smallFirst);
}

}  // namespace
