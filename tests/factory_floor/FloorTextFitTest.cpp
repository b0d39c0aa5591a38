// The texts of every floor row laid out by the renderer's own layout in the game's font, with
// the longest figures the number display can write: each kind of line keeps one size on every
// row, fits its box, and stays clear of the row's machinery.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "../support/GameFontLayout.hpp"
#include "FloorFixture.hpp"
#include "runtime/RuntimeOptions.hpp"

namespace {

class FloorTextFit : public ::testing::Test {
protected:
    void SetUp() override {
        rt::RuntimeOptions o = rt::withDefaultPaths({});
        ASSERT_TRUE(images.load(o.assetDir + "/images", log));
        ASSERT_TRUE(design.load(o.designDir, images, log))
            << testing::PrintToString(design.errors());
    }

    // The text's ink in the row's space, checked to fit its box at the style's own size.
    rt::Rect laidOut(const rt::TextField& field) {
        rt::TextLayout layout = fonts_.layOut(field);
        EXPECT_TRUE(layout.fits()) << field.text() << " is " << layout.widestLine() << " wide";
        EXPECT_EQ(layout.lineCount(), 1u) << field.text();
        EXPECT_EQ(layout.fontSize(), field.style()->size) << field.text();
        rt::Rect ink = layout.inkBounds();
        return {field.x + ink.x, field.y + ink.y, ink.w, ink.h};
    }

    rt::Log log{rt::LogLevel::Off};
    rt::ImageLibrary images;
    rt::DesignLibrary design;
    FakeFloorHost host;

private:
    GameFontLayout fonts_;
};

bool overlaps(const rt::Rect& a, const rt::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace

TEST_F(FloorTextFit, LongestFiguresFitAtOneSizeClearOfTheMachinery) {
    // The widest texts of each form: a full 32-bit count; the one-decimal form just below the
    // switch to exponents (22 digits) and the exponent form with all its 17 digits.
    const int32_t counts[] = {std::numeric_limits<int32_t>::max(), 1000000000, 888888888};
    const double productions[] = {999999999999999868928.0, 888888888888888888888.0,
                                  1.8888888888888888e300, 1.7976931348623157e308, 0.6};
    for (int32_t n = 0; n < 13; ++n) {
        SCOPED_TRACE("floor " + std::to_string(n));
        Floor floor(host, design, images, n);
        floor._open();
        // What the texts must keep clear of: the machinery's gears, belt and boxes.
        std::vector<rt::Rect> machinery;
        for (const char* part : {"gear0", "gear1", "belt", "box0"}) {
            const auto* obj = floor.floorAnime->find(part);
            ASSERT_NE(obj, nullptr) << part;
            // The row has no parent: its space is the tree's root space.
            machinery.push_back(obj->stageBounds());
        }
        auto clear = [&](const rt::Rect& ink, const std::string& text) {
            for (const rt::Rect& m : machinery) EXPECT_FALSE(overlaps(ink, m)) << text;
        };
        clear(laidOut(*floor.num_text), floor.num_text->text());
        for (int32_t count : counts) {
            floor.setFloorLv(count);
            clear(laidOut(*floor.info_text1), floor.info_text1->text());
        }
        for (double mps : productions) {
            host.mps[static_cast<size_t>(n)] = mps;
            floor.reloadInfo();
            clear(laidOut(*floor.info_text2), floor.info_text2->text());
        }
    }
}
