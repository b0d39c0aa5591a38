// The software path blends some draws itself (upright text at its own size, turned images);
// each must leave exactly the pixels SDL's own drawing of the same scene leaves.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <SDL2/SDL_image.h>

#include "GfxCanvas.hpp"
#include "runtime/Bitmap.hpp"
#include "runtime/TextField.hpp"
#include "runtime/TextStyle.hpp"
#include "runtime/gfx/SoftBlend.hpp"

namespace {

using gfxtest::Canvas;
using gfxtest::SolidImages;

struct Scene {
    const char* name;
    rt::Color text;    // fill colour, with its alpha
    double textAlpha;  // the field's own alpha
    double turn;       // degrees the image is turned (0: none)
    double imageAlpha;
};

void build(Canvas& c, SolidImages& images, const Scene& s, rt::TextStyle& st) {
    c.addBitmap(images.library.find("backdrop"), 0, 0);
    // Opaque art copied here: at its own size, cut by the frame's edge, and stretched.
    c.addBitmap(images.library.find("tile"), 185.6, 84.3);
    c.addBitmap(images.library.find("tile"), 30.4, 5.2)->scaleX = 0.7;
    auto img = std::make_shared<rt::Bitmap>(images.library.find("glass"));
    img->x = 61.3;
    img->y = 17.8;
    img->rotation = s.turn;
    img->alpha = s.imageAlpha;
    c.add(img, img->x, img->y);
    // Translucent panels, square and rounded (a popup's dimming, a board).
    c.add(std::make_shared<rt::RectShape>(150.3, 41.5, rt::Color{0.1f, 0.05f, 0.2f, 0.45f}), 20.6,
          70.3);
    c.add(std::make_shared<rt::RectShape>(90, 50, rt::Color{0.9f, 0.8f, 0.3f, 0.7f}, 9), 118.2,
          12.4);
    st.size = 28;
    st.color = s.text;
    st.outline = 3;
    st.outlineColor = rt::Color::rgb(0x402010);
    auto field = std::make_shared<rt::TextField>(&st, 200, 60);
    field->setText("板チョコ 1,234粒");
    field->alpha = s.textAlpha;
    c.add(field, 7.4, 41.6);
}

// A w x h image whose every pixel differs from its neighbours, `alpha` by column and row.
void addPatterned(SolidImages& images, const char* name, int w, int h,
                  uint32_t (*alpha)(int x, int y)) {
    SDL_Surface* g = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            static_cast<uint32_t*>(g->pixels)[y * g->pitch / 4 + x] =
                alpha(x, y) << 24 | (0xE0C040u + static_cast<uint32_t>(x * 3 + y * 0x500));
    std::string file = (images.dir() / (std::string(name) + ".png")).string();
    ASSERT_EQ(IMG_SavePNG(g, file.c_str()), 0);
    SDL_FreeSurface(g);
    images.library.add(name, w, h, file);
}

TEST(SoftBlend, DrawsBlendedHereMatchSdlsOwnPixelForPixel) {
    SolidImages images;
    auto opaque = [](int, int) { return 255u; };
    addPatterned(images, "backdrop", 220, 120, opaque);
    addPatterned(images, "tile", 50, 40, opaque);
    // Large enough to be blended here; every alpha from clear to opaque.
    addPatterned(images, "glass", 64, 40,
                 [](int x, int y) { return static_cast<uint32_t>((x * 4 + y) % 256); });
    const Scene scenes[] = {
        {"plain white text, upright image", rt::Color::rgb(0xFFFFFF), 1.0, 0, 1.0},
        {"tinted text, turned image", rt::Color::rgb(0xE03020), 1.0, 33, 1.0},
        {"faded text, turned and faded image", rt::Color::rgb(0xFFFFFF), 0.55, 127, 0.6},
        {"tinted and faded text, a quarter turn", rt::Color::rgb(0x20C0F0), 0.3, 90.5, 1.0},
    };
    // Blended in place on the renderer's canvas, and through a read and a write back.
    for (bool inPlace : {true, false})
        for (const Scene& s : scenes) {
            SCOPED_TRACE(std::string(s.name) +
                         (inPlace ? ", in place" : ", read and written back"));
            Canvas fast(220, 120, 220, 120), reference(220, 120, 220, 120);
            if (inPlace) fast.renderer->setCanvas(fast.surface);
            reference.renderer->setReference(true);
            rt::TextStyle a, b;
            build(fast, images, s, a);
            build(reference, images, s, b);
            for (int frame = 0; frame < 2; ++frame) {  // the second draws from what was prepared
                fast.render();
                reference.render();
                fast.renderer->invalidate();
                reference.renderer->invalidate();
            }
            int differing = 0;
            for (int y = 0; y < 120; ++y)
                for (int x = 0; x < 220; ++x) {
                    gfxtest::Rgb p = fast.pixel(x, y), q = reference.pixel(x, y);
                    differing += p.r != q.r || p.g != q.g || p.b != q.b;
                }
            EXPECT_EQ(differing, 0);
        }
}

// A translucent fill over rows of every length a vector loop ends in, against SDL's
// arithmetic pixel by pixel (alpha too).
TEST(SoftBlend, FilledRowsMatchSdlsArithmeticAtEveryLength) {
    const SDL_Color colours[] = {{26, 13, 51, 115}, {230, 204, 77, 178}, {255, 255, 255, 1}};
    for (const SDL_Color& c : colours)
        for (int n = 1; n <= 40; ++n) {
            std::vector<uint32_t> row(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i)
                row[static_cast<size_t>(i)] = 0x01000000u * static_cast<uint32_t>(i * 37 % 256) +
                                              0x00F0A050u + static_cast<uint32_t>(i * 0x030507);
            std::vector<uint32_t> want = row;
            uint32_t a = c.a, inv = 255 - a;
            uint32_t r = c.r * a / 255, g = c.g * a / 255, b = c.b * a / 255;
            for (uint32_t& d : want)
                d = (inv * (d >> 24) / 255 + a) << 24 | (inv * (d >> 16 & 0xFF) / 255 + r) << 16 |
                    (inv * (d >> 8 & 0xFF) / 255 + g) << 8 | (inv * (d & 0xFF) / 255 + b);
            rt::blendFillRow(row.data(), n, c);
            EXPECT_EQ(row, want) << "alpha " << int{c.a} << ", " << n << " pixels";
        }
}

// Glyph rows of every length a vector loop ends in (glyphs are narrow, so most rows end in a
// part group), white and with a coloured texel among them, against the pixel-by-pixel blend.
TEST(SoftBlend, GlyphRowsMatchThePixelByPixelBlendAtEveryLength) {
    const SDL_Color tints[] = {
        {255, 255, 255, 255}, {224, 48, 32, 255}, {255, 255, 255, 140}, {32, 192, 240, 77}};
    for (const SDL_Color& tint : tints) {
        rt::WhiteBlend blend;
        blend.set(tint);
        for (bool coloured : {false, true})
            for (int n = 1; n <= 40; ++n) {
                std::vector<uint32_t> src(static_cast<size_t>(n)), row(static_cast<size_t>(n));
                for (int i = 0; i < n; ++i) {
                    auto k = static_cast<uint32_t>(i);
                    uint32_t alpha = i % 5 == 0 ? 0 : i % 7 == 0 ? 255 : (k * 53 + 11) % 256;
                    src[k] = alpha << 24 | 0xFFFFFFu;
                    row[k] = 0xFF000000u | (0x20406080u + k * 0x030507u);
                }
                if (coloured) src[static_cast<size_t>(n / 2)] = 0x80C08040u;
                std::vector<uint32_t> want = row;
                for (size_t i = 0; i < want.size(); ++i) want[i] = blend(src[i], want[i]);
                blend.blendRow(row.data(), src.data(), n);
                EXPECT_EQ(row, want) << "tint alpha " << int{tint.a} << ", " << n << " pixels"
                                     << (coloured ? ", one coloured" : "");
            }
    }
}

}  // namespace
