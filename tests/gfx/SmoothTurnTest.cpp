#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GfxCanvas.hpp"

// Art that wobbles through a few tilts is drawn turned from smoothed copies on the software
// renderer: a thin dark line across it must stay one unbroken line that moves smoothly along
// the tilt, not a staircase of whole pixels, and the shortcuts must keep the plain drawing's
// pixels.

namespace {

using gfxtest::Canvas;
using gfxtest::SolidImages;

constexpr int ART_W = 160, ART_H = 40, LINE_TOP = 19, LINE_ROWS = 2;

// White art with a black line LINE_ROWS thick across it.
const rt::ImageInfo* lineArt(SolidImages& images) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, ART_W, ART_H, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0xFFFFFFFF);
    SDL_Rect line{0, LINE_TOP, ART_W, LINE_ROWS};
    SDL_FillRect(s, &line, 0xFF000000);
    std::string file = (images.dir() / "line.png").string();
    IMG_SavePNG(s, file.c_str());
    SDL_FreeSurface(s);
    return images.library.add("line", ART_W, ART_H, file);
}

struct Column {
    double ink;     // how much of the column is dark, in pixels
    double centre;  // where the darkness is centred
};

// Columns of the canvas between x0 and x1, rows y0 to y1.
std::vector<Column> columns(const Canvas& canvas, int x0, int x1, int y0, int y1) {
    std::vector<Column> out;
    for (int x = x0; x < x1; ++x) {
        double ink = 0, moment = 0;
        for (int y = y0; y < y1; ++y) {
            double dark = 1.0 - canvas.pixel(x, y).g / 255.0;
            ink += dark;
            moment += dark * (y + 0.5);
        }
        out.push_back({ink, ink > 0 ? moment / ink : 0});
    }
    return out;
}

// The largest distance of the centres from their least-squares line.
double worstOffLine(const std::vector<Column>& cols) {
    double n = static_cast<double>(cols.size()), sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < cols.size(); ++i) {
        double x = static_cast<double>(i);
        sx += x, sy += cols[i].centre, sxx += x * x, sxy += x * cols[i].centre;
    }
    double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx), at0 = (sy - slope * sx) / n;
    double worst = 0;
    for (size_t i = 0; i < cols.size(); ++i)
        worst = std::max(worst, std::fabs(cols[i].centre - (at0 + slope * static_cast<double>(i))));
    return worst;
}

TEST(SmoothTurn, ThinLinesStayWholeAndStraightWhenTilted) {
    struct Case {
        const char* what;
        double rotation, scale;
    };
    const std::vector<Case> cases = {
        {"tilted left", -2.5, 1},        {"tilted right", 2.5, 1}, {"a hair off upright", 0.6, 1},
        {"tilted and shrunk", 2.5, 0.7}, {"steeper", 8, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SolidImages images;
        Canvas canvas(240, 120, 240, 120);
        canvas.addBitmap(images.make("paper", 240, 120, 0xFFFFFFFF));
        rt::Bitmap* art = canvas.addBitmap(lineArt(images), 40, 40);
        art->smoothTurns = true;
        art->rotation = c.rotation;
        art->scaleX = art->scaleY = c.scale;
        canvas.render();
        // Columns well inside the art, from a little below its left end.
        int x0 = 40 + 20, x1 = 40 + static_cast<int>(ART_W * c.scale * 0.8);
        std::vector<Column> cols = columns(canvas, x0, x1, 30, 90);
        for (size_t i = 0; i < cols.size(); ++i)
            EXPECT_NEAR(cols[i].ink, LINE_ROWS * c.scale, 0.25) << "column " << x0 + int(i);
        EXPECT_LT(worstOffLine(cols), 0.2);
    }
}

TEST(SmoothTurn, ShortcutsKeepThePlainDrawingsPixels) {
    struct Case {
        const char* what;
        float alpha;
        rt::Color tint;
    };
    const std::vector<Case> cases = {
        {"plain", 1, {1, 1, 1, 1}},
        {"faded", 0.45f, {1, 1, 1, 1}},
        {"tinted", 1, {0.6f, 0.6f, 0.6f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SolidImages images;
        Canvas canvas(240, 120, 240, 120);
        canvas.addBitmap(images.make("back", 240, 120, 0xFF3080C0));
        rt::Bitmap* art = canvas.addBitmap(lineArt(images), 40, 40);
        art->smoothTurns = true;
        art->alpha = c.alpha;
        art->colorMul = c.tint;
        for (double tilt : {-2.5, 1.25, 2.5}) {
            SCOPED_TRACE(tilt);
            art->rotation = tilt;
            canvas.render();
            // Only the changed regions were drawn again: as a whole redraw.
            EXPECT_EQ(canvas.differingFromWholeRedraw(), 0);
            std::vector<uint32_t> fast = canvas.pixels();
            canvas.renderer->setReference(true);
            canvas.renderer->invalidate();
            canvas.render();
            canvas.renderer->setReference(false);
            EXPECT_EQ(gfxtest::differing(fast, canvas.pixels()), 0);
        }
    }
}

}  // namespace
