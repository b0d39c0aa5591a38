// The window of a software renderer shown by changed regions: a frame shown piece by piece
// must leave the window exactly as a whole copy of it does, and only the pieces are sent.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "runtime/Log.hpp"
#include "runtime/gfx/RegionPresenter.hpp"

namespace {

// Gives a test a window without needing a display. A test calls `open`, gets a texture to draw
// into from `frame`, fills it with `paint` and, once it is presented, reads the window with
// `windowPixels`.
class DummyWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL picks its video driver while the subsystem starts, so the hint has to come first.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override {
        // Either may be null, when a test never opened a window or closed it itself. The renderer
        // goes before the window it draws to.
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void open(int w, int h) {
        window = SDL_CreateWindow("t", 0, 0, w, h, 0);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
    }

    SDL_Texture* frame(int w, int h) {
        SDL_Texture* t =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        // The new texture stays the render target after the return; the caller destroys it.
        SDL_SetRenderTarget(renderer, t);
        return t;
    }

    // Every frame pixel a colour of its own.
    static uint32_t pattern(int x, int y, int salt) {
        // Channels wrap at 256, and `salt` shifts red alone. Pixel (2, 3) with salt 0 has red 14,
        // green 15 and blue 1, so 0xFF0E0F01; salt 99 makes its red 113.
        return 0xFF000000u | (static_cast<uint32_t>(x * 7 + salt) & 0xFF) << 16 |
               (static_cast<uint32_t>(y * 5) & 0xFF) << 8 | static_cast<uint32_t>((x ^ y) & 0xFF);
    }
    // Colours follow the texture's coordinates, not the rectangle's: painting a part again with
    // the same salt changes nothing.
    void paint(SDL_Texture* t, const SDL_Rect& r, int salt) {
        std::vector<uint32_t> px(static_cast<size_t>(r.w * r.h));
        for (int y = 0; y < r.h; ++y)
            for (int x = 0; x < r.w; ++x)
                px[static_cast<size_t>(y * r.w + x)] = pattern(r.x + x, r.y + y, salt);
        SDL_UpdateTexture(t, &r, px.data(), r.w * 4);
    }

    // The top byte is masked off, as a window surface need not carry alpha; expected colours have
    // to be masked alike.
    std::vector<uint32_t> windowPixels() {
        SDL_Surface* s = SDL_GetWindowSurface(window);
        std::vector<uint32_t> out(static_cast<size_t>(s->w * s->h));
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x)
                out[static_cast<size_t>(y * s->w + x)] =
                    reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                      y * s->pitch)[x] &
                    0xFFFFFFu;
        return out;
    }

    rt::Log log{rt::LogLevel::Error};
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
};

TEST_F(DummyWindow, RegionsShownAloneGiveTheWholeCopysPixels) {
    struct Case {
        int winW, winH, frameW, frameH;
    };
    // Shrunk (a desktop smaller than the stage), one to one, and enlarged.
    for (Case c : {Case{614, 921, 640, 960}, Case{640, 960, 640, 960}, Case{700, 1050, 640, 960}}) {
        SCOPED_TRACE(std::to_string(c.winW) + "x" + std::to_string(c.winH));
        open(c.winW, c.winH);
        // The width gives the factor and the heights agree with it: 614 / 640 = 0.959375, and 960
        // times that is 921.
        double scale = static_cast<double>(c.winW) / c.frameW;
        SDL_Texture* t = frame(c.frameW, c.frameH);
        rt::RegionPresenter presenter(renderer, log);
        ASSERT_TRUE(presenter.applies());
        SDL_Rect all{0, 0, c.frameW, c.frameH};
        paint(t, all, 0);
        ASSERT_TRUE(presenter.present(t, c.frameW, c.frameH, scale, {}, true));
        // Some pixels change; only their regions are shown.
        std::vector<rt::Rect> regions{{13, 7, 100, 41}, {0, 900, 640, 60}, {300, 300, 1, 1}};
        for (const rt::Rect& r : regions) paint(t, {int(r.x), int(r.y), int(r.w), int(r.h)}, 99);
        uint64_t before = presenter.pixelsShown();
        ASSERT_TRUE(presenter.present(t, c.frameW, c.frameH, scale, regions, false));
        uint64_t shown = presenter.pixelsShown() - before;
        double changed = 0;
        for (const rt::Rect& r : regions) changed += r.w * r.h * scale * scale;
        // Region edges may fall between window pixels, so some surplus is allowed. At scale 1 the
        // regions hold 4100 + 38400 + 1 = 42501 pixels and the limit is about 55001, far below the
        // 614400 of a whole copy.
        EXPECT_LT(static_cast<double>(shown), changed * 1.2 + 4000);
        // Read before the whole copy below overwrites the window.
        std::vector<uint32_t> pieces = windowPixels();
        // The same frame shown whole.
        ASSERT_TRUE(presenter.present(t, c.frameW, c.frameH, scale, {}, true));
        std::vector<uint32_t> whole = windowPixels();
        size_t differing = 0;
        for (size_t i = 0; i < whole.size(); ++i) differing += pieces[i] != whole[i];
        EXPECT_EQ(differing, 0u);
        // Each window pixel shows the frame pixel under its centre.
        for (auto [x, y] :
             {std::pair{0, 0}, std::pair{c.winW - 1, c.winH - 1}, std::pair{57, 30}}) {
            // At 614 pixels wide, (57, 30) gives 57.5 / 0.959375 = 59.9 and 30.5 / 0.959375 =
            // 31.8: frame pixel (59, 31), inside the first region.
            int fx = static_cast<int>(std::floor((x + 0.5) / scale));
            int fy = static_cast<int>(std::floor((y + 0.5) / scale));
            // The first region only; the second spans the full width from row 900 and is covered
            // by the `fy` test below.
            bool inRegion = fx >= 13 && fx < 113 && fy >= 7 && fy < 48;
            EXPECT_EQ(whole[static_cast<size_t>(y * c.winW + x)],
                      pattern(fx, fy, inRegion || fy >= 900 ? 99 : 0) & 0xFFFFFFu)
                << x << "," << y;
        }
        SDL_DestroyTexture(t);
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        // Cleared so that `TearDown` does not destroy them a second time after the last case.
        renderer = nullptr;
        window = nullptr;
    }
}

TEST_F(DummyWindow, NotForAFrameDrawnElsewhere) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* offscreen = SDL_CreateSoftwareRenderer(s);
    // This renderer draws into a surface and has no window to show regions in, so `present`
    // declines with false, here even for a null texture.
    rt::RegionPresenter presenter(offscreen, log);
    EXPECT_FALSE(presenter.applies());
    EXPECT_FALSE(presenter.present(nullptr, 64, 64, 1.0, {}, true));
    SDL_DestroyRenderer(offscreen);
    SDL_FreeSurface(s);
}

}  // namespace
