/*
 * Checks how text is laid out and drawn. The layout tests pass a text field and a shared glyph
 * atlas to TextLayout::update, then read the placed glyphs, ink bounds, line count and chosen font
 * size without rendering. The drawing tests put a field on a canvas, render it, and read back
 * pixels, renderer counters, heap allocations or the log. Positions are compared with a tolerance
 * where glyph shapes or rounding affect them. The allocation tests need a warm-up before their
 * counters are read, since first use of a glyph or size may allocate.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "AllocCounter.hpp"
#include "GfxCanvas.hpp"
#include "runtime/TextField.hpp"
#include "runtime/gfx/GlyphAtlas.hpp"
#include "runtime/gfx/TextLayout.hpp"

using gfxtest::Canvas;

namespace {

rt::TextStyle style(int size, rt::TextAlign align = rt::TextAlign::Left) {
    rt::TextStyle s;
    s.size = size;
    s.align = align;
    return s;
}

// Lays out text directly, without drawing it.
class LayoutTest : public ::testing::Test {
protected:
    Canvas canvas{100, 100};
    rt::GlyphAtlas atlas{canvas.sdl, canvas.log, rt::SdlRenderer::defaultFontFile(), created};
    uint64_t created = 0;

    // Each call starts from a fresh layout, so nothing carries over from an earlier one. The field
    // is gone on return, so callers read only what the layout itself holds; its glyph pointers are
    // used while the fixture's atlas is still alive.
    rt::TextLayout layOut(const rt::TextStyle& st, std::string_view text, double w, double h,
                          bool wrap = false) {
        rt::TextField field(&st, w, h);
        field.wordWrap = wrap;
        field.setText(text);
        rt::TextLayout layout;
        layout.update(field, atlas);
        return layout;
    }
};

TEST_F(LayoutTest, BreaksAtNewlinesAndAtTheBoxWidth) {
    rt::TextStyle st = style(20);
    EXPECT_EQ(layOut(st, "あいう\nえお", 300, 100).lineCount(), 2u);
    EXPECT_EQ(layOut(st, "あいうえおかきくけこ", 300, 100).lineCount(), 1u);  // no wrap
    // Ten characters at three a line split 3 + 3 + 3 + 1, which makes the four lines expected
    // below.
    rt::TextLayout wrapped = layOut(st, "あいうえおかきくけこ", 70, 100, true);
    EXPECT_EQ(wrapped.lineCount(), 4u);  // three 20-unit characters a line
    // A glyph's x is its left edge and src.w its width in the atlas, so the sum is its right edge,
    // allowed half a unit past the box of 70.
    for (const rt::PlacedGlyph& g : wrapped.fill()) EXPECT_LE(g.x + g.glyph->src.w, 70.5);
    EXPECT_LE(wrapped.inkBounds().x + wrapped.inkBounds().w, 70.5);
}

TEST_F(LayoutTest, ClosingPunctuationNeverStartsALine) {
    rt::TextStyle st = style(20);
    // "。" would open the second line: "う" moves down with it.
    rt::TextLayout t = layOut(st, "あいう。", 60, 100, true);
    // The glyphs are indexed in text order, あ い う 。 as 0 to 3; a wrong count stops the test before
    // the indexing below.
    ASSERT_EQ(t.fill().size(), 4u);
    EXPECT_EQ(t.lineCount(), 2u);
    // y is a glyph's top edge. う must sit at least half the font size below い, which only a line
    // break gives. The small "。" has its ink low on the line, so its top is compared with う's only
    // loosely.
    EXPECT_GT(t.fill()[2].y, t.fill()[1].y + 10);
    EXPECT_NEAR(t.fill()[2].y, t.fill()[3].y, 20);
    EXPECT_LT(t.fill()[2].x, 5);
}

TEST_F(LayoutTest, AlignsEachLineInTheBox) {
    struct Case {
        rt::TextAlign align;
        double centre;  // expected middle of the ink
    } cases[] = {
        {rt::TextAlign::Left, 20}, {rt::TextAlign::Center, 100}, {rt::TextAlign::Right, 180}};
    // Two 20-unit characters are about 40 wide. In the box of 200 they span 0 to 40, 80 to 120 or
    // 160 to 200, which puts the middles at 20, 100 and 180.
    for (const Case& c : cases) {
        rt::TextStyle st = style(20, c.align);
        rt::Rect ink = layOut(st, "あい", 200, 40).inkBounds();
        EXPECT_NEAR(ink.x + ink.w / 2, c.centre, 3) << static_cast<int>(c.align);
    }
}

TEST_F(LayoutTest, SpacingAndVerticalCentring) {
    rt::TextStyle st = style(20);
    rt::TextLayout plain = layOut(st, "あい\nう", 300, 200);
    st.letterSpacing = 10;
    st.lineSpacing = 2;
    rt::TextLayout spaced = layOut(st, "あい\nう", 300, 200);
    EXPECT_NEAR(spaced.fill()[1].x - plain.fill()[1].x, 10, 0.01);
    EXPECT_NEAR(spaced.fill()[2].y - spaced.fill()[0].y, 40, 1.5);

    rt::TextLayout top = layOut(style(20), "あ", 100, 200);
    rt::TextField field(&st, 100, 200);
    st.lineSpacing = 1.25;
    field.centerVertically = true;
    field.setText("あ");
    rt::TextLayout centred;
    centred.update(field, atlas);
    // The box is 200 high, so its middle is 100; the uncentred layout must instead begin near the
    // top.
    EXPECT_NEAR(centred.inkBounds().y + centred.inkBounds().h / 2, 100, 4);
    EXPECT_LT(top.inkBounds().y, 10);
}

TEST_F(LayoutTest, RelaysOnlyAfterAChange) {
    rt::TextStyle st = style(20);
    rt::TextField field(&st, 100, 40);
    field.setText("1粒");
    rt::TextLayout layout;
    // update returns true when it had to lay the text out again, and false when the field is as it
    // was last time.
    EXPECT_TRUE(layout.update(field, atlas));
    EXPECT_FALSE(layout.update(field, atlas));
    field.setText("12粒");
    EXPECT_TRUE(layout.update(field, atlas));
    EXPECT_EQ(layout.fill().size(), 3u);
    // The width is assigned directly, with no setter call, and the layout must still notice it.
    field.width = 200;
    EXPECT_TRUE(layout.update(field, atlas));
}

TEST_F(LayoutTest, OutlineGlyphsSurroundTheFill) {
    rt::TextStyle st = style(30);
    st.outline = 3;
    rt::TextLayout t = layOut(st, "A粒", 200, 40);
    ASSERT_EQ(t.outline().size(), t.fill().size());
    // Outline and fill glyphs pair up by index. An outline of 3 grows a glyph on every side, so it
    // starts 3 further left and up and is 6 wider: a fill 20 wide gets an outline about 26 wide.
    for (size_t i = 0; i < t.fill().size(); ++i) {
        const rt::PlacedGlyph& f = t.fill()[i];
        const rt::PlacedGlyph& o = t.outline()[i];
        EXPECT_NEAR(o.x, f.x - 3, 1.01);
        EXPECT_NEAR(o.y, f.y - 3, 1.01);
        EXPECT_NEAR(o.glyph->src.w, f.glyph->src.w + 6, 2);
    }
}

// The widest number the information bar can show, in a box far too narrow for it at 38.
constexpr std::string_view LONG_NUMBER = "999,000,000,000,000,000,000粒";

TEST_F(LayoutTest, ShrinkFitsTheBoxKeepingItsAlignmentAndBaseline) {
    rt::TextStyle st = style(38);
    st.outline = 3;
    // In a box of 2000 the number keeps size 38, which gives the baseline the shrunk versions are
    // compared with.
    rt::TextLayout full = layOut(st, LONG_NUMBER, 2000, 44);
    ASSERT_FALSE(full.fill().empty());
    struct Case {
        rt::TextAlign align;
        double anchor;  // where the ink's left, middle or right edge must stay
    } cases[] = {
        {rt::TextAlign::Left, 0}, {rt::TextAlign::Center, 150}, {rt::TextAlign::Right, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.align));
        st.align = c.align;
        // Without Shrink the text keeps its size and runs over, which proves that the box really
        // is too narrow for it.
        rt::TextLayout plain = layOut(st, LONG_NUMBER, 300, 44);
        EXPECT_FALSE(plain.fits());
        EXPECT_GT(plain.inkBounds().w, 300);

        rt::TextField field(&st, 300, 44);
        field.setFit(rt::TextFit::Shrink);
        field.setText(LONG_NUMBER);
        rt::TextLayout fitted;
        fitted.update(field, atlas);
        ASSERT_TRUE(fitted.fits());
        EXPECT_LT(fitted.fontSize(), 38);
        const rt::Rect ink = fitted.inkBounds();
        const double edge = c.align == rt::TextAlign::Left     ? ink.x
                            : c.align == rt::TextAlign::Center ? ink.x + ink.w / 2
                                                               : ink.x + ink.w;
        EXPECT_NEAR(edge, c.anchor, 4);  // the ink's outline may reach past the edge
        EXPECT_GT(ink.x, -4);
        EXPECT_LT(ink.x + ink.w, 304);
        // The shrunk digits stand on the baseline the full size had.
        auto bottom = [](const rt::PlacedGlyph& g) { return g.y + g.glyph->src.h; };
        // Both first glyphs are the digit 9, so their bottom edges can stand for the baseline. The
        // alignments may differ, but only heights are compared.
        EXPECT_NEAR(bottom(fitted.fill()[0]), bottom(full.fill()[0]), 1.5);
        // The largest size that fits: one size more would not.
        rt::TextStyle bigger = st;
        // This layout does not shrink, so it tests exactly one size: if the fit chose 15, then 16
        // must overflow.
        bigger.size = fitted.fontSize() + 1;
        EXPECT_FALSE(layOut(bigger, LONG_NUMBER, 300, 44).fits()) << fitted.fontSize();
    }
}

// A smallest size: shrinking stops there, and what still does not fit runs past the box.
TEST_F(LayoutTest, ShrinkStopsAtTheFieldsSmallestSize) {
    rt::TextStyle st = style(38);
    const struct {
        int smallest;
        bool fits;
    } cases[] = {{0, true}, {30, false}, {38, false}};
    // With 0 the text shrinks until it fits. With 30 it stops there, still too wide. With 38, the
    // style's own size, it cannot shrink at all.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.smallest);
        rt::TextField field(&st, 300, 44);
        field.setFit(rt::TextFit::Shrink);
        field.setMinFitSize(c.smallest);
        field.setText(LONG_NUMBER);
        rt::TextLayout fitted;
        fitted.update(field, atlas);
        EXPECT_EQ(fitted.fits(), c.fits);
        // With no limit the final size depends on the font, so only the fit is checked.
        if (c.smallest > 0) {
            EXPECT_EQ(fitted.fontSize(), c.smallest);
        }
        EXPECT_EQ(fitted.lineCount(), 1u);
    }
}

TEST_F(LayoutTest, ShrinkLeavesTextThatFitsAloneAndCentresVertically) {
    rt::TextStyle st = style(30, rt::TextAlign::Right);
    rt::TextField field(&st, 300, 60);
    field.setFit(rt::TextFit::Shrink);
    field.setText("12,345粒");
    rt::TextLayout shortText;
    shortText.update(field, atlas);
    rt::TextLayout plain = layOut(st, "12,345粒", 300, 60);
    EXPECT_EQ(shortText.fontSize(), 30);
    ASSERT_EQ(shortText.fill().size(), plain.fill().size());
    // Text that already fits must land exactly where a field without Shrink puts it, not merely
    // keep its size.
    for (size_t i = 0; i < plain.fill().size(); ++i) {
        EXPECT_FLOAT_EQ(shortText.fill()[i].x, plain.fill()[i].x);
        EXPECT_FLOAT_EQ(shortText.fill()[i].y, plain.fill()[i].y);
    }

    field.centerVertically = true;
    field.setText(LONG_NUMBER);
    rt::TextLayout centred;
    centred.update(field, atlas);
    EXPECT_LT(centred.fontSize(), 30);
    // The box is 60 high, so the shrunk line's ink is centred on 30.
    EXPECT_NEAR(centred.inkBounds().y + centred.inkBounds().h / 2, 30, 4);
}

TEST_F(LayoutTest, ShrinkFitsSeveralLinesInTheBoxHeight) {
    rt::TextStyle st = style(20);
    for (bool wrap : {false, true}) {
        SCOPED_TRACE(wrap);
        rt::TextField field(&st, 100, 40);
        field.wordWrap = wrap;
        field.setFit(rt::TextFit::Shrink);
        // Both texts start as three lines at size 20: one by its newlines, the other because 15
        // characters wrap five to a line in a width of 100. That is too tall for a height of 40,
        // so the size must drop.
        field.setText(wrap ? "あいうえおかきくけこさしすせそ" : "あいう\nえお\nかき");
        rt::TextLayout layout;
        layout.update(field, atlas);
        EXPECT_TRUE(layout.fits());
        EXPECT_LT(layout.fontSize(), 20);
        // Wrapping changes with the size: at 12, eight characters fit in 100 and the 15 take two
        // lines, so the count is only bounded from below.
        EXPECT_GE(layout.lineCount(), 2u);
        EXPECT_LE(layout.inkBounds().y + layout.inkBounds().h, 41);
        EXPECT_LE(layout.inkBounds().x + layout.inkBounds().w, 101);
    }
}

// Separators take only their own ink and a thin margin, digits one shared advance, so that
// "11,224,024" reads as one word.
TEST_F(LayoutTest, DigitsAndSeparatorsAreSpacedTightlyAndEvenly) {
    for (int size : {22, 38}) {
        SCOPED_TRACE(size);
        const float digit = atlas.metrics(size, U'0')->advance;
        // Compared exactly, not nearly: a digit of another width would shift the rest of a number
        // whenever it changed.
        for (char32_t d = U'1'; d <= U'9'; ++d) EXPECT_EQ(atlas.metrics(size, d)->advance, digit);
        EXPECT_LT(atlas.metrics(size, U',')->advance, digit * 0.6f);
        EXPECT_LT(atlas.metrics(size, U'.')->advance, digit * 0.6f);
        // A separator's ink sits midway between the digits around it, close to both.
        rt::TextLayout t = layOut(style(size), "22,224.5", 400, 60);
        const auto& g = t.fill();
        ASSERT_EQ(g.size(), 8u);
        auto left = [&](size_t i) { return g[i].x; };
        auto right = [&](size_t i) { return g[i].x + g[i].glyph->src.w; };
        // In "22,224.5" the comma is glyph 2 and the point glyph 6, each with a digit on both
        // sides. The gap after may be at most 4.4 units at size 22 and 7.6 at 38.
        for (size_t sep : {2u, 6u}) {
            double before = left(sep) - right(sep - 1), after = left(sep + 1) - right(sep);
            EXPECT_NEAR(before, after, 2.5) << sep;
            EXPECT_LT(after, size * 0.2) << sep;
        }
    }
}

TEST(TextDrawing, OutlineIsDrawnUnderTheFill) {
    Canvas canvas(100, 100);
    rt::TextStyle st = style(60);
    st.color = rt::Color::rgb(0xFF0000);
    st.outline = 4;
    st.outlineColor = rt::Color::rgb(0x0000FF);
    auto field = std::make_shared<rt::TextField>(&st, 100, 100);
    field->setText("■");
    canvas.add(field);
    canvas.render();
    EXPECT_EQ(canvas.stats().drawCalls, 1u);  // outline and fill glyphs share the atlas
    // Scan one row through the square: blue outline, then red fill, then blue again.
    std::string runs;
    for (int x = 0; x < 100; ++x) {
        gfxtest::Rgb p = canvas.pixel(x, 40);
        // Blended edge pixels match neither colour and are skipped, and repeats of a letter are
        // merged, so the row of 100 pixels comes down to its order of colours.
        char c = p.r > 200 && p.b < 60 ? 'R' : p.b > 200 && p.r < 60 ? 'B' : '.';
        if (c != '.' && (runs.empty() || runs.back() != c)) runs += c;
    }
    EXPECT_EQ(runs, "BRB");
}

TEST(TextDrawing, ChangingALabelEveryFrameCreatesNoTextureAndAllocatesNothing) {
    Canvas canvas(300, 100, 300, 100);
    rt::TextStyle st = style(32, rt::TextAlign::Right);
    st.outline = 2;
    auto field = std::make_shared<rt::TextField>(&st, 300, 50);
    rt::TextField* label = canvas.add(field);
    // Warm-up: every character the counter uses, at its longest.
    label->setText("9,876,543,210粒");
    canvas.render();
    uint64_t textures = canvas.stats().texturesCreated;
    char buf[64];
    uint64_t before = testsupport::allocationCount();
    for (int frame = 0; frame < 200; ++frame) {
        // Formatted into a stack buffer, so that building the text does not add to the count.
        // Frame 27 gives "27,999,917粒".
        std::snprintf(buf, sizeof buf, "%d,%03d,%03d粒", frame, (frame * 37) % 1000,
                      (frame * 71) % 1000);
        label->setText(buf);
        canvas.render();
    }
    // Taken before the checks below, whose own work could allocate.
    uint64_t allocated = testsupport::allocationCount() - before;
    EXPECT_EQ(canvas.stats().texturesCreated, textures);
    EXPECT_EQ(allocated, 0u);
    // Guards against passing because nothing was drawn.
    EXPECT_GT(canvas.stats().objectsDrawn, 0u);
}

TEST(TextDrawing, ShrunkLabelChangingEveryFrameAllocatesNothingOnceItsSizesAreSeen) {
    Canvas canvas(300, 100, 300, 100);
    rt::TextStyle st = style(32, rt::TextAlign::Right);
    st.outline = 2;
    auto field = std::make_shared<rt::TextField>(&st, 200, 50);
    field->setFit(rt::TextFit::Shrink);
    rt::TextField* label = canvas.add(field);
    char buf[64];
    // Frame 27 gives "27,999,917,351粒". The same frame number gives the same text, so the measured
    // loop repeats the warm-up exactly.
    auto frameText = [&](int frame) {
        std::snprintf(buf, sizeof buf, "%d,%03d,%03d,%03d粒", frame % 1000, (frame * 37) % 1000,
                      (frame * 71) % 1000, (frame * 13) % 1000);
        label->setText(buf);
    };
    // One longest text is not enough here: the fitted size follows the width of the text, and each
    // size needs glyphs of its own.
    for (int frame = 0; frame < 200; ++frame) {  // warm-up: every size those lengths take
        frameText(frame);
        canvas.render();
    }
    uint64_t textures = canvas.stats().texturesCreated;
    uint64_t before = testsupport::allocationCount();
    for (int frame = 0; frame < 200; ++frame) {
        frameText(frame);
        canvas.render();
    }
    EXPECT_EQ(testsupport::allocationCount() - before, 0u);
    EXPECT_EQ(canvas.stats().texturesCreated, textures);
}

TEST(TextDrawing, MissingFontIsReportedWithItsPackage) {
    Canvas canvas(100, 100);
    rt::SdlRenderer renderer(canvas.sdl, canvas.log, "/nonexistent/font.ttf");
    rt::TextStyle st = style(20);
    auto field = std::make_shared<rt::TextField>(&st, 100, 40);
    field->setText("あ");
    canvas.add(field);
    // The scene is drawn by this second renderer, the one with the missing font, and not through
    // canvas.render(). The field must be skipped and the log must name the package to install.
    renderer.render(canvas.stage);
    EXPECT_EQ(renderer.stats().objectsDrawn, 0u);
    EXPECT_TRUE(canvas.log.contains("fonts-motoya-l-maruberi"));
}

}  // namespace
