/*
 * Checks the renderer by building small scenes, rendering them in memory and reading back single
 * pixels and counters. Pixels show placement, colour, clipping and scaling; counters show what was
 * skipped, batched, loaded or left undrawn. The tests of partial redraws share one pattern: render
 * once, make one change, render again, read the counters, then compare the picture with a whole
 * redraw. That comparison comes last because it renders the stage itself. The steps of such a test
 * run on one canvas and build on each other, so their order matters.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "GfxCanvas.hpp"
#include "runtime/Container.hpp"

using gfxtest::Canvas;
using gfxtest::Rgb;
using gfxtest::SolidImages;

namespace {

// Window pixels that nothing covers come out black, so a probe for this colour says that no art
// reached the place.
constexpr Rgb BLACK{0, 0, 0};
constexpr Rgb RED{255, 0, 0};
constexpr Rgb WHITE{255, 255, 255};

// `inside` tells whether the pixel has to show the red art or the black background.
struct Probe {
    int x, y;
    bool inside;
};

struct PlacementCase {
    const char* what;
    double x, y, scale, rotation;
    std::vector<Probe> probes;
};

// A 20 x 10 red image; each case says which pixels it must and must not cover.
TEST(RendererPlacement, BitmapLandsWhereItsMatrixSays) {
    // Scaled by 2 at (10, 10), the image covers 10..50 by 10..30. Turned by 90 degrees with y
    // pointing down, its width runs downwards and its height to the left: from (50, 50) it covers
    // 40..50 by 50..70.
    const std::vector<PlacementCase> cases = {
        {"at position",
         30,
         40,
         1,
         0,
         {{31, 41, true}, {48, 48, true}, {29, 45, false}, {51, 45, false}, {35, 51, false}}},
        {"scaled twice",
         10,
         10,
         2,
         0,
         {{11, 11, true}, {48, 28, true}, {52, 15, false}, {20, 32, false}}},
        {"turned 90 degrees clockwise",
         50,
         50,
         1,
         90,
         {{45, 52, true}, {41, 68, true}, {52, 55, false}, {45, 48, false}, {45, 72, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the canvas and so destroyed after it, since the bitmaps on the stage
        // point to images of this library.
        SolidImages images;
        Canvas canvas(100, 100);
        auto* bmp = canvas.addBitmap(images.make("red", 20, 10, 0xFFFF0000), c.x, c.y);
        bmp->scaleX = bmp->scaleY = c.scale;
        bmp->rotation = c.rotation;
        canvas.render();
        for (const Probe& p : c.probes) {
            Rgb got = canvas.pixel(p.x, p.y);
            EXPECT_TRUE(gfxtest::near(got, p.inside ? RED : BLACK))
                << "pixel " << p.x << "," << p.y << " is " << got.r << "," << got.g << "," << got.b;
        }
    }
}

TEST(RendererPlacement, ChildrenFollowTheirParentsMatrix) {
    SolidImages images;
    Canvas canvas(100, 100);
    auto parent = std::make_shared<rt::Container>();
    // The scale applies to the child's offset as well as to its size, which is why the child's 5
    // units become 10 pixels.
    parent->scaleX = parent->scaleY = 2;
    auto* p = canvas.add(parent, 20, 20);
    auto child = std::make_shared<rt::Bitmap>(images.make("red", 10, 10, 0xFFFF0000));
    child->x = 5;
    p->addChild(child);
    canvas.render();
    // The child covers 20 + 2*5 .. 20 + 2*15 horizontally, 20 .. 40 vertically.
    EXPECT_TRUE(gfxtest::near(canvas.pixel(31, 21), RED));
    EXPECT_TRUE(gfxtest::near(canvas.pixel(49, 39), RED));
    // These two probes lie just outside the edges at 30 and 50, so an offset left unscaled, with
    // the left edge at 25, would show here.
    EXPECT_TRUE(gfxtest::near(canvas.pixel(28, 30), BLACK));
    EXPECT_TRUE(gfxtest::near(canvas.pixel(51, 30), BLACK));
}

// The expected grey is 255 times both colour multipliers and both alphas. For "both at once" that
// is 255 x 0.5 x 0.5 = 63.75, so 64.
struct TintCase {
    const char* what;
    rt::Color parentMul;
    double parentAlpha;
    rt::Color childMul;
    double childAlpha;
    int expected;         // grey level of a white image over black
    double rotation = 0;  // turned images take another drawing path
};

TEST(RendererColour, MultipliersAndAlphaMultiplyDownTheTree) {
    const std::vector<TintCase> cases = {
        {"untouched", {1, 1, 1, 1}, 1, {1, 1, 1, 1}, 1, 255},
        {"colour multiplier 0.6 darkens", {1, 1, 1, 1}, 1, {0.6f, 0.6f, 0.6f, 1}, 1, 153},
        {"alpha halves", {1, 1, 1, 1}, 1, {1, 1, 1, 1}, 0.5, 128},
        {"parent's multiplier reaches the child", {0.6f, 0.6f, 0.6f, 1}, 1, {1, 1, 1, 1}, 1, 153},
        {"alphas multiply", {1, 1, 1, 1}, 0.5, {1, 1, 1, 1}, 0.5, 64},
        {"both at once", {0.5f, 0.5f, 0.5f, 1}, 1, {1, 1, 1, 1}, 0.5, 64},
        {"turned and darkened", {1, 1, 1, 1}, 1, {0.6f, 0.6f, 0.6f, 1}, 1, 153, 10},
        {"turned and halved", {1, 1, 1, 1}, 0.5, {1, 1, 1, 1}, 1, 128, -10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SolidImages images;
        Canvas canvas(100, 100);
        auto parent = std::make_shared<rt::Container>();
        parent->colorMul = c.parentMul;
        parent->alpha = c.parentAlpha;
        auto* p = canvas.add(parent);
        auto child = std::make_shared<rt::Bitmap>(images.make("white", 40, 40, 0xFFFFFFFF));
        child->colorMul = c.childMul;
        child->alpha = c.childAlpha;
        child->rotation = c.rotation;
        child->x = child->y = 20;
        p->addChild(child);
        canvas.render();
        // The pixel lies 15 right of and 20 below the corner the image turns about, so it is
        // inside the 40 x 40 square at 10 degrees either way as well as upright.
        Rgb got = canvas.pixel(35, 40);
        // The channels are checked one by one, so a tint that reaches only some of them fails too;
        // 3 levels are allowed for rounding.
        EXPECT_NEAR(got.r, c.expected, 3);
        EXPECT_NEAR(got.g, c.expected, 3);
        EXPECT_NEAR(got.b, c.expected, 3);
    }
}

TEST(RendererColour, RectanglesAreFilledWithRoundedCorners) {
    Canvas canvas(100, 100);
    canvas.add(std::make_shared<rt::RectShape>(40, 20, rt::Color::rgb(0x804020)), 10, 10);
    // With a radius of 15 on a square from 50 to 90, the corner arcs have their centres at 65 and
    // 75 on both axes.
    canvas.add(std::make_shared<rt::RectShape>(40, 40, rt::Color::rgb(0x2040F0), 15), 50, 50);
    canvas.render();
    EXPECT_TRUE(gfxtest::near(canvas.pixel(11, 11), {0x80, 0x40, 0x20}));
    EXPECT_TRUE(gfxtest::near(canvas.pixel(49, 29), {0x80, 0x40, 0x20}));
    EXPECT_TRUE(gfxtest::near(canvas.pixel(70, 70), {0x20, 0x40, 0xF0}));
    // On the top edge between the two arcs, x 65 to 75, the fill reaches the border.
    EXPECT_TRUE(gfxtest::near(canvas.pixel(70, 51), {0x20, 0x40, 0xF0}));
    // The corner is cut away by the radius.
    EXPECT_TRUE(gfxtest::near(canvas.pixel(51, 51), BLACK));
    // From the arc centre (75, 75) this pixel is 13 away on both axes, about 18 in a straight line
    // and so beyond the radius of 15.
    EXPECT_TRUE(gfxtest::near(canvas.pixel(88, 88), BLACK));
}

TEST(RendererColour, TranslucentRectanglesBlendOverWhatLiesBelow) {
    Canvas canvas(100, 100);
    canvas.add(std::make_shared<rt::RectShape>(100, 100, rt::Color{1, 1, 1, 1}));
    auto* veil =
        canvas.add(std::make_shared<rt::RectShape>(60, 60, rt::Color{0, 0, 0, 1}, 10), 20, 20);
    veil->alpha = 0.5;
    canvas.render();
    // Middle and edge must have the same grey. If a rounded rectangle were put together from
    // overlapping pieces, a pixel covered twice would be blended twice and come out near 64
    // instead of 128.
    EXPECT_TRUE(gfxtest::near(canvas.pixel(50, 50), {128, 128, 128}));  // middle
    EXPECT_TRUE(gfxtest::near(canvas.pixel(50, 22), {128, 128, 128}));  // straight edge
    EXPECT_TRUE(gfxtest::near(canvas.pixel(10, 10), WHITE));
    EXPECT_TRUE(gfxtest::near(canvas.pixel(21, 21), WHITE));  // cut corner
}

TEST(RendererCulling, SkipsHiddenTransparentAndFarAwayObjects) {
    SolidImages images;
    Canvas canvas(100, 100);
    // One image serves all the bitmaps, so the cases differ only in place, visibility and alpha.
    const rt::ImageInfo* img = images.make("white", 10, 10, 0xFFFFFFFF);
    canvas.addBitmap(img, 10, 10);                   // drawn
    canvas.addBitmap(img, 20, 10)->visible = false;  // hidden
    canvas.addBitmap(img, 5000, 10);                 // a closed popup's place
    canvas.addBitmap(img, 40, -30);                  // wholly above the window
    canvas.addBitmap(img, 40, 10)->alpha = 0;
    auto hiddenParent = std::make_shared<rt::Container>();
    hiddenParent->visible = false;
    hiddenParent->addChild(std::make_shared<rt::Bitmap>(img));
    canvas.add(hiddenParent, 60, 60);
    canvas.addBitmap(img, 95, 95);  // partly inside: drawn
    canvas.render();
    // Left are the image at (10, 10) and the one at (95, 95), of which a 5 x 5 corner is inside
    // the window. The black probes below lie where the hidden image and the hidden parent's child
    // would be.
    EXPECT_EQ(canvas.stats().objectsDrawn, 2u);
    EXPECT_TRUE(gfxtest::near(canvas.pixel(25, 15), BLACK));
    EXPECT_TRUE(gfxtest::near(canvas.pixel(65, 65), BLACK));
    EXPECT_TRUE(gfxtest::near(canvas.pixel(97, 97), WHITE));
}

// What lies under an opaque cover of the whole window is neither drawn nor loaded; a cover
// that is translucent, rounded or short of an edge hides nothing.
TEST(RendererCulling, NothingUnderAnOpaqueCoverIsDrawnOrLoaded) {
    struct Case {
        const char* what;
        double w, h, alpha, radius;
        bool hides;
    } cases[] = {
        {"opaque, past every edge", 300, 300, 1, 0, true},
        {"translucent", 300, 300, 0.5, 0, false},
        {"rounded", 300, 300, 1, 8, false},
        {"short of the right edge", 140, 300, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SolidImages images;
        Canvas canvas(100, 100);
        canvas.addBitmap(images.make("under", 10, 10, 0xFFFF0000), 40, 40);
        // From -50 a width of 300 reaches 250, past the window's edge at 100, while a width of 140
        // ends at 90 and leaves a strip of 10 pixels uncovered.
        auto* cover = canvas.add(
            std::make_shared<rt::RectShape>(c.w, c.h, rt::Color{0, 0, 1, 1}, c.radius), -50, -50);
        cover->alpha = c.alpha;
        canvas.addBitmap(images.make("over", 10, 10, 0xFFFFFFFF), 10, 10);
        // Read after the set-up and before the first frame, so that the difference holds only what
        // this scene loads.
        uint64_t textures = canvas.stats().texturesCreated;
        canvas.render();
        // When the cover hides, it and the image above it are drawn and one image is loaded.
        // Otherwise all three are drawn and both images are loaded; the cover itself adds no
        // texture, rounded or not.
        EXPECT_EQ(canvas.stats().objectsDrawn, c.hides ? 2u : 3u);
        EXPECT_EQ(canvas.stats().texturesCreated - textures, c.hides ? 1u : 2u);
        EXPECT_TRUE(gfxtest::near(canvas.pixel(15, 15), WHITE));
    }
}

// A frame whose picture did not change is neither drawn nor presented again; any change to
// what is drawn, or a window that lost its pixels, draws it.
TEST(RendererUnchanged, OnlyAChangedPictureIsDrawnAgain) {
    SolidImages images;
    Canvas canvas(100, 100);
    auto* bmp = canvas.addBitmap(images.make("red", 10, 10, 0xFFFF0000), 10, 10);
    rt::TextStyle st;
    st.size = 20;
    auto* label = canvas.add(std::make_shared<rt::TextField>(&st, 90, 30), 0, 60);
    label->setText("1粒");
    auto* veil = canvas.add(std::make_shared<rt::RectShape>(20, 20, rt::Color{0, 0, 1, 1}), 70, 10);
    // This first frame is the picture that the first step is compared with.
    canvas.render();
    struct Step {
        const char* what;
        std::function<void()> change;
        bool drawn;
    } steps[] = {
        {"nothing changed", [] {}, false},
        {"an image moved", [&] { bmp->x = 20; }, true},
        {"nothing changed again", [] {}, false},
        {"a text changed", [&] { label->setText("2粒"); }, true},
        {"a colour changed",
         [&] {
             veil->fill = rt::Color{0, 1, 0, 1};
         },
         true},
        {"an object hidden", [&] { veil->visible = false; }, true},
        {"the window lost its pixels", [&] { canvas.renderer->invalidate(); }, true},
        {"the stage clipped",
         [&] {
             canvas.stage.setClipRect(rt::Rect{0, 0, 50, 100});
         },
         true},
    };
    // Each step starts from the picture the step before it left. "Nothing changed again" therefore
    // checks that the frame with the moved image has become the new reference.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // The counter grows by one for a frame that was passed over and stays as it is for one
        // that was drawn.
        uint64_t unchanged = canvas.stats().framesUnchanged;
        step.change();
        canvas.render();
        EXPECT_EQ(canvas.stats().framesUnchanged - unchanged, step.drawn ? 0u : 1u);
    }
    // The last picture stands: the image where it was moved to, cut by the stage's clip.
    EXPECT_TRUE(gfxtest::near(canvas.pixel(25, 15), RED));
    EXPECT_TRUE(gfxtest::near(canvas.pixel(75, 15), BLACK));
}

// Leaves that come, go or change places between frames: only their places are drawn again,
// and the picture is the one a whole redraw gives.
TEST(RendererRegions, LeavesThatComeGoOrSwapRedrawOnlyTheirPlaces) {
    SolidImages images;
    Canvas canvas(100, 100);
    auto* red = canvas.addBitmap(images.make("red", 30, 30, 0xFFFF0000), 10, 10);
    // Half transparent, and overlapping the red image in 25..40 both ways: the order of the two
    // shows in the pixels, so swapping them changes the picture.
    auto* glass = canvas.addBitmap(images.make("glass", 30, 30, 0x800000FF), 25, 25);
    auto* green = canvas.addBitmap(images.make("green", 20, 20, 0xFF00FF00), 60, 60);
    const rt::ImageInfo* white = images.make("white", 20, 20, 0xFFFFFFFF);
    // The first step sets this and a later one moves it, so the steps cannot be reordered freely.
    rt::Bitmap* extra = nullptr;
    canvas.render();
    struct Step {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"one added on top", [&] { extra = canvas.addBitmap(white, 5, 60); }},
        {"one added below the rest",
         [&] { canvas.stage.addChildAt(std::make_shared<rt::Bitmap>(white), 0)->x = 30; }},
        {"two overlapping ones swap",
         [&] { canvas.stage.setChildIndex(glass, canvas.stage.childIndex(red)); }},
        {"one hidden and another moved",
         [&] {
             // Two changes in separate places within one step still have to give a single partial
             // frame.
             green->visible = false;
             extra->x = 15;
         }},
        {"one shown again", [&] { green->visible = true; }},
        {"one removed", [&] { canvas.stage.removeChild(red); }},
        {"an image swapped for another", [&] { green->setImage(white); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        uint64_t partial = canvas.stats().framesPartial;
        step.change();
        canvas.render();
        // Exactly one more partial frame means that the change was neither missed as unchanged nor
        // answered with a whole redraw.
        EXPECT_EQ(canvas.stats().framesPartial - partial, 1u);
        // Catches what a count cannot: a region too small would leave old pixels standing, or miss
        // new ones.
        EXPECT_EQ(canvas.differingFromWholeRedraw(), 0);
    }
}

// A text that changes draws again where its glyphs were and are, not its whole box: a counter
// right-aligned in a field as wide as the screen changes a few digits' width of it.
TEST(RendererRegions, AChangedTextRedrawsItsGlyphsNotItsBox) {
    SolidImages images;
    Canvas canvas(100, 100);
    canvas.addBitmap(images.make("floor", 100, 100, 0xFF204060));
    rt::TextStyle st;
    st.size = 16;
    // Right alignment keeps the end of the text in place, so a text of another length moves its
    // start instead.
    st.align = rt::TextAlign::Right;
    st.outline = 2;
    auto* counter = canvas.add(std::make_shared<rt::TextField>(&st, 96, 30), 2, 10);
    const char* texts[] = {"19粒", "120粒", "7粒", "", "18粒"};
    for (const char* text : texts) {  // every glyph in the atlas first
        counter->setText(text);
        canvas.render();
    }
    // The first pass ended on "18粒", so the first text here is a change again and every step
    // redraws something.
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        counter->setText(text);
        canvas.render();
        // Half the field's box is 96 x 30 / 2 = 1440 pixels. The empty text has to keep to it too:
        // its frame clears the place where "7粒" stood.
        EXPECT_LT(canvas.stats().pixelsDrawn, 96u * 30u / 2u);
        EXPECT_EQ(canvas.differingFromWholeRedraw(), 0);
    }
}

// A region's walk passes by the subtrees wholly outside it: what of other subtrees lies in it
// (nested, clipped, above or below the change, under a cover hiding all) is drawn all the same.
TEST(RendererRegions, SubtreesOutsideARegionArePassedByNotLost) {
    SolidImages images;
    Canvas canvas(100, 100);
    canvas.addBitmap(images.make("floor", 100, 100, 0xFF204060));
    // Adds an empty container at (x, y) to `parent` and returns the pointer that `addChild` gives;
    // the parent's shared pointer keeps it alive.
    auto group = [&](rt::Container& parent, double x, double y) {
        auto* g = parent.addChild(std::make_shared<rt::Container>());
        g->x = x;
        g->y = y;
        return g;
    };
    // A container at (5, 5) inside one at (0, 0). The red image thus covers 5..25 both ways, and
    // the glass at 15..45 by 10..40, from another subtree, lies partly over it.
    rt::Container* left = group(*group(canvas.stage, 0, 0), 5, 5);
    auto* red =
        left->addChild(std::make_shared<rt::Bitmap>(images.make("red", 20, 20, 0xFFFF0000)));
    rt::Container* right = group(*group(canvas.stage, 0, 0), 0, 0);
    auto* glass =
        right->addChild(std::make_shared<rt::Bitmap>(images.make("glass", 30, 30, 0x8000FF00)));
    glass->x = 15;
    glass->y = 10;
    rt::Container* clipped = group(canvas.stage, 0, 0);
    clipped->setClipRect(rt::Rect{50, 50, 50, 50});
    auto* blue =
        clipped->addChild(std::make_shared<rt::Bitmap>(images.make("blue", 20, 20, 0xFF0000FF)));
    // At 45 the image spans 45..65 and the clip shows 50..65 of it; moved to 38 it spans 38..58
    // and shows 50..58. Both its old and its new place cross the clip's edge.
    blue->x = 45;
    blue->y = 45;
    rt::TextStyle st;
    st.size = 16;
    auto* cover = canvas.addBitmap(images.make("cover", 100, 100, 0xFF808080));
    // Already in its place below the label's container, so that showing it later hides everything
    // but the label.
    cover->visible = false;
    rt::Container* top = group(canvas.stage, 10, 70);
    auto* label = top->addChild(std::make_shared<rt::TextField>(&st, 80, 24));
    label->setText("12");
    canvas.render();
    struct Step {
        const char* what;
        std::function<void()> change;
        bool partial;
    } steps[] = {
        {"moved under a translucent leaf of another nested subtree", [&] { red->x = 8; }, true},
        {"moved across a clip's edge", [&] { blue->x = 38; }, true},
        {"moved beside the clip", [&] { red->y = 40; }, true},
        {"a text changed above a subtree", [&] { label->setText("13"); }, true},
        {"a text emptied", [&] { label->setText(""); }, true},
        {"a cover over all shown", [&] { cover->visible = true; }, false},
        {"a text changed over the cover", [&] { label->setText("24"); }, true},
        {"moved under the cover", [&] { glass->x = 40; }, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        uint64_t partial = canvas.stats().framesPartial;
        step.change();
        canvas.render();
        // Two steps expect no partial frame. Showing the cover changes the whole window, and
        // moving the glass beneath it afterwards shows nowhere.
        EXPECT_EQ(canvas.stats().framesPartial - partial, step.partial ? 1u : 0u);
        EXPECT_EQ(canvas.differingFromWholeRedraw(), 0);
    }
}

// A text whose glyphs change in part (a counter's last digits) draws again only where they
// differ; the picture is the one a whole redraw gives, under art and beside it alike.
TEST(RendererRegions, ATextChangedInPartRedrawsTheGlyphsThatDiffer) {
    SolidImages images;
    Canvas canvas(100, 100);
    canvas.addBitmap(images.make("floor", 100, 100, 0xFF204060));
    rt::TextStyle st;
    st.size = 16;
    st.align = rt::TextAlign::Right;
    st.outline = 2;
    auto* counter = canvas.add(std::make_shared<rt::TextField>(&st, 96, 30), 2, 10);
    // A text too wide for the field is laid out smaller, so setting a longer text can change the
    // size of all its glyphs, as the step "shrunk to fit" does.
    counter->setFit(rt::TextFit::Shrink);
    // Lies over part of the field and is half transparent, so a region redrawn there needs the
    // floor, the text and this image, blended once and in that order.
    canvas.addBitmap(images.make("glass", 30, 40, 0x80FF0000), 60, 0);
    const char* texts[] = {"1,234,567粒", "1,234,599粒", "11,234,599粒",     "1,234粒",
                           "1,934粒",     " 1,934粒",    "999,999,999,999粒"};
    for (const char* text : texts) {  // every glyph in the atlas first
        counter->setText(text);
        canvas.render();
    }
    // Back to the first text, so that the first step changes nothing but the last two digits.
    counter->setText("1,234,567粒");
    canvas.render();
    struct Step {
        const char* what;
        std::function<void()> change;
        uint64_t mostPixels;  // drawn again at most (0: any)
    } steps[] = {
        {"the last digits changed", [&] { counter->setText("1,234,599粒"); }, 30u * 30u},
        {"the same text set again", [&] { counter->setText("1,234,599粒"); }, 0},
        {"a digit more, all moved", [&] { counter->setText("11,234,599粒"); }, 0},
        {"shorter again", [&] { counter->setText("1,234粒"); }, 0},
        {"a middle digit changed", [&] { counter->setText("1,934粒"); }, 30u * 30u},
        {"moved along by a space before it", [&] { counter->setText(" 1,934粒"); }, 0},
        {"shrunk to fit", [&] { counter->setText("999,999,999,999粒"); }, 0},
        {"recoloured", [&] { counter->alpha = 0.5; }, 0},
        {"moved", [&] { counter->y = 40; }, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        canvas.render();
        if (step.mostPixels > 0) {
            // 900 pixels are less than a third of the field's box of 96 x 30 = 2880, so redrawing
            // the whole field fails here.
            EXPECT_LE(canvas.stats().pixelsDrawn, step.mostPixels);
        }
        // Checked for every step, also for those without a limit: they may redraw as much as they
        // like, but the picture has to be right.
        EXPECT_EQ(canvas.differingFromWholeRedraw(), 0);
    }
}

// A change wholly under the opaque middle of an unchanged image above it shows nowhere: the
// frame is not drawn again. One that peeks past it, or lies above it, is.
TEST(RendererRegions, ChangesUnderAnOpaqueMiddleAreNotDrawnAgain) {
    SolidImages images;
    Canvas canvas(100, 100);
    auto* red = canvas.addBitmap(images.make("red", 10, 10, 0xFFFF0000), 30, 30);
    // With its clear border of 5 the panel is opaque from 15 to 65 both ways. The red image at x
    // 40 lies wholly beneath that middle; at x 58 it spans 58..68 and peeks out past 65.
    auto* panel = canvas.addBitmap(images.makeFramed("panel", 60, 60, 5, 0xFF0000FF), 10, 10);
    canvas.addBitmap(images.make("green", 10, 10, 0xFF00FF00), 85, 85);
    canvas.render();
    struct Step {
        const char* what;
        std::function<void()> change;
        bool drawn;
    } steps[] = {
        {"moved under the panel's middle", [&] { red->x = 40; }, false},
        {"recoloured under it", [&] { red->alpha = 0.5; }, false},
        {"moved into the panel's clear border", [&] { red->x = 58; }, true},
        {"moved back under the middle", [&] { red->x = 40; }, true},
        {"raised above the panel", [&] { canvas.stage.raiseToTop(red); }, true},
        {"moved above it", [&] { red->x = 30; }, true},
        {"put below it again and moved",
         [&] {
             // Raising the panel is what shows in this step, as it covers the red image again. The
             // move to y 35 happens beneath the opaque middle.
             canvas.stage.raiseToTop(panel);
             red->y = 35;
         },
         true},
        {"the panel moved off it", [&] { panel->x = 50; }, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        uint64_t unchanged = canvas.stats().framesUnchanged;
        step.change();
        canvas.render();
        // Moving back under the middle counts as drawn although the new place is hidden: the
        // pixels that showed in the border have to be cleared.
        EXPECT_EQ(canvas.stats().framesUnchanged - unchanged, step.drawn ? 0u : 1u);
        EXPECT_EQ(canvas.differingFromWholeRedraw(), 0);
    }
}

TEST(RendererBatching, QuadsOfOneTextureShareOneDrawCall) {
    SolidImages images;
    Canvas canvas(100, 100);
    const rt::ImageInfo* a = images.make("a", 4, 4, 0xFFFF0000);
    const rt::ImageInfo* b = images.make("b", 4, 4, 0xFF00FF00);
    auto group = std::make_shared<rt::Container>();
    for (int i = 0; i < 40; ++i) {
        auto bmp = std::make_shared<rt::Bitmap>(a);
        // Ten to a row and 8 pixels apart, the 4 x 4 images do not overlap; the 40 of them fill
        // 0..76 by 0..28 and are all inside the window.
        bmp->x = (i % 10) * 8;
        bmp->y = (i / 10) * 8;
        group->addChild(bmp);
    }
    canvas.add(group);
    canvas.render();
    // The group is rendered alone first, to show that 40 objects need no more than one call when
    // texture and filter stay the same.
    EXPECT_EQ(canvas.stats().drawCalls, 1u);
    EXPECT_EQ(canvas.stats().objectsDrawn, 40u);

    // Another texture in between starts a new batch, and so does a different filter.
    canvas.addBitmap(b, 0, 50);
    canvas.addBitmap(a, 10, 50)->smoothing = false;
    canvas.renderer->invalidate();  // the whole picture, not just the new leaves' places
    canvas.render();
    // One call for the 40 images, one for `b` and one for the unsmoothed `a`. The counter holds
    // the last frame only; a running total would be 4 here.
    EXPECT_EQ(canvas.stats().drawCalls, 3u);
}

TEST(RendererImages, MissingImagesDrawNothingAndLoadOnce) {
    SolidImages images;
    Canvas canvas(100, 100);
    // Registered, but its file is never written, so loading fails. The two bitmaps after it have
    // no image at all: a null pointer and a name that the library does not know.
    const rt::ImageInfo* gone =
        images.library.add("gone", 10, 10, (images.dir() / "gone.png").string());
    canvas.addBitmap(gone, 10, 10);
    canvas.addBitmap(nullptr, 30, 30);
    canvas.add(std::make_shared<rt::Bitmap>(images.library, "never_registered"), 50, 50);
    canvas.addBitmap(images.make("red", 10, 10, 0xFFFF0000), 70, 70);
    canvas.render();
    canvas.render();
    // Only the red image counts; a bitmap without a usable picture is not counted as drawn.
    EXPECT_EQ(canvas.stats().objectsDrawn, 1u);
    EXPECT_TRUE(gfxtest::near(canvas.pixel(75, 75), RED));
    EXPECT_TRUE(gfxtest::near(canvas.pixel(15, 15), BLACK));
    // The lines can be read back although the canvas's log is at level Off. After two frames a
    // single line may name the image that failed to load.
    auto lines = canvas.log.lines();
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [](const std::string& l) { return l.find("\"gone\"") != std::string::npos; }),
        1);
}

TEST(RendererImages, TexturesAreCreatedOnceAndPreloadable) {
    SolidImages images;
    Canvas canvas(100, 100);
    const rt::ImageInfo* a = images.make("a", 10, 10, 0xFFFF0000);
    images.make("b", 10, 10, 0xFF00FF00);
    // The comparison starts here, so textures made while the canvas was set up do not count.
    uint64_t before = canvas.stats().texturesCreated;
    // Loads the images of the library whether or not they are on the stage: `b` is never placed
    // and still makes one of the two textures.
    canvas.renderer->preload(images.library);
    EXPECT_EQ(canvas.stats().texturesCreated, before + 2);
    canvas.addBitmap(a);
    for (int i = 0; i < 5; ++i) canvas.render();
    EXPECT_EQ(canvas.stats().texturesCreated, before + 2);
}

TEST(RendererStage, TallWindowShowsTheBandAboveTheStage) {
    SolidImages images;
    Canvas canvas(640, 1136, 640, 960);
    // The window is as wide as the stage, so the scale is 1. Its height leaves 1136 - 960 = 176
    // units over, half of them above the stage.
    ASSERT_DOUBLE_EQ(canvas.stage.visibleArea().y, -88);
    canvas.addBitmap(images.make("red", 20, 20, 0xFFFF0000), 100, -50);
    canvas.render();
    // At scale 1 the stage is drawn straight into the window. The next test has another scale and
    // gets the copy instead.
    EXPECT_TRUE(canvas.renderer->drewDirectly());
    EXPECT_EQ(canvas.stats().objectsDrawn, 1u);
    // Stage y -50 lies 38 pixels below the window's top.
    EXPECT_TRUE(gfxtest::near(canvas.pixel(105, 40), RED));
    EXPECT_TRUE(gfxtest::near(canvas.pixel(105, 36), BLACK));
}

TEST(RendererStage, OtherWindowSizesGetOneScaledCopy) {
    SolidImages images;
    Canvas canvas(50, 100, 100, 100);  // half as wide: scale 0.5, visible area 100 x 200
    // At scale 0.5 the 100 window rows show 200 units, 100 more than the stage has, and 50 of
    // those lie above it.
    ASSERT_DOUBLE_EQ(canvas.stage.visibleArea().y, -50);
    canvas.addBitmap(images.make("red", 20, 20, 0xFFFF0000), 40, -40);
    canvas.render();
    EXPECT_FALSE(canvas.renderer->drewDirectly());
    // Stage (40..60, -40..-20) shows at window (20..30, 5..15).
    EXPECT_TRUE(gfxtest::near(canvas.pixel(25, 10), RED));
    // Window row 17 is stage y -50 + 17 / 0.5 = -16, below the image's lower edge at -20. Column
    // 17 in the next check is stage x 34, left of the image's edge at 40.
    EXPECT_TRUE(gfxtest::near(canvas.pixel(25, 17), BLACK));
    EXPECT_TRUE(gfxtest::near(canvas.pixel(17, 10), BLACK));
}

// A scene is given as code because the cases differ in how their containers nest, which a row of
// numbers could not say.
struct ClipCase {
    const char* what;
    // Builds the scene: a clipped container (or several) holding red art.
    std::function<void(Canvas&, const rt::ImageInfo* red)> build;
    std::vector<Probe> probes;
};

// Red art that would fill the window, cut by clip rectangles; each case names the pixels that
// must stay red and those that must stay black.
TEST(RendererClip, ChildrenAreCutToTheirContainersClip) {
    // The clip is given in the container's own units, so it moves and scales with the container.
    // The container comes back as a pointer for the case to fill or to change further.
    auto clipped = [](Canvas& canvas, double x, double y, rt::Rect clip) {
        auto c = std::make_shared<rt::Container>();
        c->setClipRect(clip);
        return canvas.add(c, x, y);
    };
    const std::vector<ClipCase> cases = {
        {"upright image",
         [&](Canvas& canvas, const rt::ImageInfo* red) {
             // The clip covers columns 10 to 39 and rows 20 to 59. Left and top edges belong to
             // it, the right edge at 40 and the lower one at 60 do not, and the probes test both
             // sides of each.
             clipped(canvas, 0, 0, {10, 20, 30, 40})->addChild(std::make_shared<rt::Bitmap>(red));
         },
         {{10, 20, true},
          {39, 59, true},
          {9, 30, false},
          {40, 30, false},
          {20, 19, false},
          {20, 60, false}}},
        {"in the container's own units, scaled and moved",
         [&](Canvas& canvas, const rt::ImageInfo* red) {
             // Ten by five units at scale 2 from (20, 10) are the pixels 20..39 by 10..19.
             auto* c = clipped(canvas, 20, 10, {0, 0, 10, 5});
             c->scaleX = c->scaleY = 2;
             c->addChild(std::make_shared<rt::Bitmap>(red));
         },
         {{20, 10, true}, {39, 19, true}, {19, 15, false}, {40, 15, false}, {30, 20, false}}},
        {"nested clips cut by both",
         [&](Canvas& canvas, const rt::ImageInfo* red) {
             // The outer clip ends at 50 and the inner one starts at 30, so only 30..49 is left in
             // both directions.
             auto* outer = clipped(canvas, 0, 0, {0, 0, 50, 50});
             auto inner = std::make_shared<rt::Container>();
             inner->setClipRect(rt::Rect{30, 30, 50, 50});
             outer->addChild(inner)->addChild(std::make_shared<rt::Bitmap>(red));
         },
         {{30, 30, true}, {49, 49, true}, {29, 40, false}, {50, 40, false}, {60, 60, false}}},
        {"turned art and rectangles",
         [&](Canvas& canvas, const rt::ImageInfo* red) {
             auto* c = clipped(canvas, 0, 0, {20, 20, 40, 40});
             auto art = std::make_shared<rt::Bitmap>(red);
             // Turned art is cut on a different path from upright art, and the same clip edges
             // have to hold for it.
             art->rotation = 10;
             art->x = 20;
             art->y = -10;
             c->addChild(art);
             // At y 70 the rounded rectangle lies wholly below the clip, which ends at 60, so
             // nothing of it may appear at (50, 75).
             c->addChild(std::make_shared<rt::RectShape>(100, 10, rt::Color{1, 0, 0, 1}, 4))->y =
                 70;
         },
         {{30, 50, true},
          {59, 59, true},
          {19, 50, false},
          {60, 50, false},
          {30, 61, false},
          {50, 75, false}}},
        {"a sibling drawn after the clipped container is not cut",
         [&](Canvas& canvas, const rt::ImageInfo* red) {
             clipped(canvas, 0, 0, {0, 0, 10, 10})->addChild(std::make_shared<rt::Bitmap>(red));
             // Added to the stage, not to the container: a clip left in force after its
             // container's children would swallow this square.
             canvas.add(std::make_shared<rt::RectShape>(20, 20, rt::Color{1, 0, 0, 1}), 70, 70);
         },
         {{5, 5, true}, {15, 15, false}, {75, 85, true}}},
        {"an empty clip hides everything",
         [&](Canvas& canvas, const rt::ImageInfo* red) {
             // A clip without width or height lets nothing through; it must not be taken for
             // having no clip.
             clipped(canvas, 0, 0, {10, 10, 0, 0})->addChild(std::make_shared<rt::Bitmap>(red));
         },
         {{10, 10, false}, {50, 50, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SolidImages images;
        Canvas canvas(100, 100);
        c.build(canvas, images.make("red", 100, 100, 0xFFFF0000));
        canvas.render();
        for (const Probe& p : c.probes) {
            Rgb got = canvas.pixel(p.x, p.y);
            // The tolerance is wider than the usual 3, but 40 still keeps red and black, 255
            // levels apart, from being mixed up.
            EXPECT_TRUE(gfxtest::near(got, p.inside ? RED : BLACK, 40))
                << "pixel " << p.x << "," << p.y << " is " << got.r << "," << got.g << "," << got.b;
        }
    }
}

TEST(RendererClip, ArtWhollyOutsideAClipIsNotDrawn) {
    SolidImages images;
    Canvas canvas(100, 100);
    const rt::ImageInfo* img = images.make("white", 10, 10, 0xFFFFFFFF);
    auto list = std::make_shared<rt::Container>();
    list->setClipRect(rt::Rect{0, 0, 100, 30});
    for (int i = 0; i < 10; ++i) {
        auto row = std::make_shared<rt::Bitmap>(img);
        // The rows at y 0, 10 and 20 lie inside the clip. The fourth starts at 30, just where the
        // clip ends, and touching the edge is not enough to be drawn.
        row->y = i * 10;
        list->addChild(row);
    }
    canvas.add(list);
    canvas.render();
    EXPECT_EQ(canvas.stats().objectsDrawn, 3u);
}

// The stage clipped to the band the game lays out, on a window wider than it: the band's
// own pixels show, the margins beyond it stay black, on the direct and the scaled path.
TEST(RendererClip, StageClipCutsTheMarginsOfAWideWindow) {
    struct Case {
        int windowW, windowH;
        int pixelsPerUnit;  // window pixels per stage unit
    } cases[] = {{400, 100, 1}, {800, 200, 2}};
    for (const Case& c : cases) {
        SolidImages images;
        Canvas canvas(c.windowW, c.windowH, 100, 100);
        // Both windows show 400 units across, 400 / 1 and 800 / 2. That is 300 more than the stage
        // has, 150 on either side.
        ASSERT_DOUBLE_EQ(canvas.stage.visibleArea().x, -150);
        canvas.addBitmap(images.make("red", 400, 100, 0xFFFF0000), -150, 0);
        // The clip runs from -20 to 120: unit 119 is the last one inside, and the probes at -21
        // and 121 are beyond it.
        canvas.stage.setClipRect(rt::Rect{-20, 0, 140, 100});
        canvas.render();
        // Turns a stage x into a window pixel. Unit -20 is pixel 130 at one pixel per unit and
        // pixel 260 at two.
        auto at = [&](int unitX) { return canvas.pixel((unitX + 150) * c.pixelsPerUnit, 50); };
        EXPECT_TRUE(gfxtest::near(at(-20), RED)) << c.windowW;
        EXPECT_TRUE(gfxtest::near(at(119), RED)) << c.windowW;
        EXPECT_TRUE(gfxtest::near(at(-21), BLACK)) << c.windowW;
        EXPECT_TRUE(gfxtest::near(at(121), BLACK)) << c.windowW;
        EXPECT_TRUE(gfxtest::near(at(-140), BLACK)) << c.windowW;
    }
}

// A one-pixel white column drawn into a target and copied at twice its size.
int greyLevelsAfterUpscale(rt::RenderQuality quality) {
    // The window has twice the stage's size, because at scale 1 there would be no copy for the
    // quality to act on.
    Canvas canvas(200, 200, 100, 100);
    canvas.renderer->setQuality(quality);
    canvas.add(std::make_shared<rt::RectShape>(1, 100, rt::Color{1, 1, 1, 1}), 50, 0);
    canvas.render();
    int between = 0;
    // The white column at unit 50 lands on the window columns 100 and 101, so the scan from 90 to
    // 109 takes in both its edges.
    for (int x = 90; x < 110; ++x) {
        int v = canvas.pixel(x, 100).r;
        // Nearly black and nearly white pixels are not counted. Copying the nearest pixel gives
        // only those two, while filtering leaves blends of them at the edges.
        if (v > 10 && v < 245) ++between;
    }
    return between;
}

TEST(RendererQuality, LowCopiesWithNearestPixelsHighFilters) {
    EXPECT_EQ(greyLevelsAfterUpscale(rt::RenderQuality::Low), 0);
    EXPECT_GT(greyLevelsAfterUpscale(rt::RenderQuality::High), 0);
}

TEST(RendererScreenshot, WritesTheVisibleAreaInStageUnits) {
    SolidImages images;
    // The scale is 1080 / 640 = 1.6875, so about 1137.8 units are visible in height, and nearly 89
    // of them lie above the stage.
    Canvas canvas(1080, 1920, 640, 960);
    canvas.addBitmap(images.make("red", 20, 20, 0xFFFF0000), 0, -80);
    std::string file = (images.dir() / "shot.png").string();
    EXPECT_FALSE(canvas.renderer->screenshot(file));  // nothing rendered yet
    canvas.render();
    ASSERT_TRUE(canvas.renderer->screenshot(file));
    SDL_Surface* png = IMG_Load(file.c_str());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, 640);
    EXPECT_EQ(png->h, 1138);  // 1920 / 1.6875, rounded up
    // A loaded PNG may have another pixel layout; after the conversion a pixel can be read as one
    // 32-bit value.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
    // The picture starts about 88 units above the stage, so y -80 is row 8, and 10 more lead to
    // the middle of the image: row 18, column 10. The pitch counts bytes, hence the division by 4.
    uint32_t p = static_cast<uint32_t*>(argb->pixels)[(88 - 80 + 10) * argb->pitch / 4 + 10];
    EXPECT_EQ(p & 0xFFFFFF, 0xFF0000u);
    SDL_FreeSurface(argb);
    SDL_FreeSurface(png);
    // A folder that does not exist makes the call return false.
    EXPECT_FALSE(canvas.renderer->screenshot((images.dir() / "no/such/dir/shot.png").string()));
}

}  // namespace
