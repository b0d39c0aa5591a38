#include <SDL2/SDL_image.h>

#include <filesystem>
#include <string>

#include "FactoryFixture.hpp"
#include "runtime/DesignLibrary.hpp"
#include "runtime/gfx/SdlRenderer.hpp"

// The software renderer's shortcuts (scaled art stretched once into a texture of its own,
// twins of images and glyph pages for tinted and faded draws, opaque images copied without
// blending, nothing drawn under a cover, only the changed regions drawn again) must not
// change one pixel of a busy factory frame against drawing everything the plain way.

namespace {

class FastDrawing : public FactoryTest {
protected:
    // The visible area as it is drawn now, read back from a PNG.
    SDL_Surface* shot(const std::string& name) {
        std::string file = (saveDir / (name + ".png")).string();
        if (!runtime->screenshot(file)) return nullptr;
        SDL_Surface* png = IMG_Load(file.c_str());
        SDL_Surface* argb =
            png ? SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        SDL_FreeSurface(png);
        return argb;
    }

    static long differingPixels(const SDL_Surface* a, const SDL_Surface* b) {
        if (a->w != b->w || a->h != b->h) return -1;
        long n = 0;
        for (int y = 0; y < a->h; ++y) {
            const auto* ra = reinterpret_cast<const uint32_t*>(
                static_cast<const uint8_t*>(a->pixels) + y * a->pitch);
            const auto* rb = reinterpret_cast<const uint32_t*>(
                static_cast<const uint8_t*>(b->pixels) + y * b->pitch);
            for (int x = 0; x < a->w; ++x) n += (ra[x] & 0xFFFFFF) != (rb[x] & 0xFFFFFF);
        }
        return n;
    }
};

}  // namespace

TEST_F(FastDrawing, BusyFactoryFrameHasTheReferencePixels) {
    startFactory();
    Economy& e = main->economy;
    // Every floor open and stocked; grains for the cheap floors only, so that some buy buttons
    // are darkened and some are not.
    for (int32_t i = 0; i < GamePro::FLOOR_NUM_MAX; ++i) {
        SaveArray::set(e.floorOpenFlgArray, i, 1);
        SaveArray::set(e.souchiNumArray, i, 10 + 4 * i);
    }
    e.culcAllMps();
    e.money = 5e6;
    main->toGame();
    passGate();
    runtime->runFrames(2);
    // Taps on the bar (grain and number effects in flight) and the list scrolled part way, so
    // that rows are cut by the edges of the window.
    for (int i = 0; i < 12; ++i) {
        tapObject(*scene().chara_field.tapClip());
        runtime->runFrames(1);
    }
    down(320, 700);
    for (int y = 690; y >= 520; y -= 10) runtime->pointerMove({320, static_cast<double>(y)});
    up(320, 520);
    runtime->runFrames(1);

    auto* renderer = dynamic_cast<rt::SdlRenderer*>(&runtime->renderer());
    ASSERT_NE(renderer, nullptr);
    renderer->setReference(true);
    SDL_Surface* reference = shot("reference");
    renderer->setReference(false);
    // The first frame makes the textures that scaled or tinted art keeps; the next one draws
    // from them as they stand.
    SDL_Surface* first = shot("first");
    SDL_Surface* fast = shot("fast");
    ASSERT_TRUE(reference && first && fast);
    EXPECT_EQ(differingPixels(reference, first), 0);
    EXPECT_EQ(differingPixels(reference, fast), 0);
    for (SDL_Surface* s : {reference, first, fast}) SDL_FreeSurface(s);

    // Frame by frame only the regions that changed are drawn again; each such picture must
    // be the one a whole redraw gives.
    // The later ones with the list dragged slowly, so that many rows move a little.
    for (int frame = 0; frame < 14; ++frame) {
        SCOPED_TRACE(frame);
        if (frame % 2 == 0) tapObject(*scene().chara_field.tapClip());
        if (frame == 8) down(320, 700);
        if (frame > 8) runtime->pointerMove({320, 700.0 - 3 * (frame - 8)});
        runtime->runFrames(1);
        SDL_Surface* partial = shot("partial");
        renderer->invalidate();
        SDL_Surface* whole = shot("whole");
        ASSERT_TRUE(partial && whole);
        EXPECT_EQ(differingPixels(partial, whole), 0);
        SDL_FreeSurface(partial);
        SDL_FreeSurface(whole);
    }
    up(320, 682);
}

// The bar wobbles through a few tilts, drawn from smoothed copies: those must come out as the
// plain drawing has them, first made and then looked up, and frame by frame.
TEST_F(FastDrawing, TiltedBarHasTheReferencePixels) {
    startFactory();
    main->toGame();
    passGate();
    auto* renderer = dynamic_cast<rt::SdlRenderer*>(&runtime->renderer());
    ASSERT_NE(renderer, nullptr);
    const auto& body =
        rt::requireChild<rt::DisplayObject>(*scene().chara_field.tapClip(), "_in.body");
    int tilted = 0;
    for (int frame = 0; frame < 80 && tilted < 6; ++frame) {
        runtime->runFrames(1);
        if (body.rotation == 0) continue;
        SCOPED_TRACE(body.rotation);
        ++tilted;
        // Every other tilted frame with the bar pressed, smaller.
        rt::Point at = centreOf(*scene().chara_field.tapClip());
        if (tilted % 2 == 0)
            down(at.x, at.y);
        else
            up(at.x, at.y);
        SDL_Surface* partial = shot("partial");
        renderer->setReference(true);
        SDL_Surface* reference = shot("reference");
        renderer->setReference(false);
        renderer->invalidate();
        SDL_Surface* whole = shot("whole");
        ASSERT_TRUE(partial && reference && whole);
        EXPECT_EQ(differingPixels(reference, whole), 0);
        EXPECT_EQ(differingPixels(partial, whole), 0);
        for (SDL_Surface* s : {partial, reference, whole}) SDL_FreeSurface(s);
    }
    EXPECT_GE(tilted, 6);
}
