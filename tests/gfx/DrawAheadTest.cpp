/*
 * Tests that glyphs and images can be made before they are shown, so that showing them later costs
 * nothing. Work is queued, by `prepare` on a bare atlas or through the stage's draw-ahead object,
 * and done bit by bit afterwards: by `preparePending` for the atlas, by rendered frames for the
 * stage. The tests then show what was prepared and compare counters with their earlier values, so
 * the order queue, wait, measure, show has to be kept.
 */
#include <gtest/gtest.h>

#include <string>

#include "AllocCounter.hpp"
#include "GfxCanvas.hpp"
#include "runtime/Container.hpp"
#include "runtime/TextField.hpp"
#include "runtime/gfx/GlyphAtlas.hpp"
#include "runtime/gfx/TextLayout.hpp"

using gfxtest::Canvas;

namespace {

rt::TextStyle outlined(int size, int outline) {
    rt::TextStyle s;
    s.size = size;
    s.outline = outline;
    return s;
}

TEST(DrawAhead, PreparedGlyphsComeAFewAtATimeAndAreNotRenderedAgainWhenDrawn) {
    Canvas canvas{100, 100};
    uint64_t created = 0;
    rt::GlyphAtlas atlas{canvas.sdl, canvas.log, rt::SdlRenderer::defaultFontFile(), created};
    // Five characters, filled and outlined; the line break is no glyph.
    atlas.prepare(24, 2, "あいう\nえお");
    // Five characters as fill and as outline make 10 glyphs; a budget of 4 makes 4 of them and
    // returns the 6 still waiting.
    EXPECT_EQ(atlas.preparePending(4), 6u);
    EXPECT_EQ(atlas.glyphCount(), 4u);
    EXPECT_EQ(atlas.preparePending(100), 0u);
    EXPECT_EQ(atlas.glyphCount(), 10u);
    atlas.prepare(24, 2, "おあ");  // all there already
    EXPECT_EQ(atlas.pendingCount(), 0u);

    rt::TextStyle st = outlined(24, 2);
    rt::TextField field(&st, 300, 100);
    // The same five characters in another order, at the size and outline they were prepared for:
    // the layout has to find them all in the atlas.
    field.setText("えおあいう");
    rt::TextLayout layout;
    layout.update(field, atlas);
    EXPECT_EQ(layout.fill().size(), 5u);
    EXPECT_EQ(layout.outline().size(), 5u);
    EXPECT_EQ(atlas.glyphCount(), 10u);
}

// The news field of the game: texts it takes in turn, one of them a hidden popup's, prepared
// through the stage; once ready, switching among them allocates nothing and makes no texture.
TEST(DrawAhead, AFieldTakingPreparedTextsInTurnAllocatesNothing) {
    Canvas canvas(400, 100, 400, 100);
    rt::TextStyle st = outlined(20, 2);
    const std::string popupText = "おやすみ中も、工場は休まず";
    const std::string headline = "【速報】宇宙振向銀河衝突、溶け合って和解す";
    auto popup = std::make_shared<rt::Container>();
    popup->visible = false;
    popup->x = 5000;
    auto popupField = std::make_shared<rt::TextField>(&st, 300, 40);
    popupField->setText(popupText);
    popup->addChild(popupField);
    canvas.add(popup);
    auto news = std::make_shared<rt::TextField>(&st, 400, 60);
    news->wordWrap = true;
    news->setText("あ");
    // The headline is the longer of the two texts, and `size()` counts bytes, not characters.
    news->reserveText(headline.size());
    rt::TextField* field = canvas.add(news);

    // Drawn once and taken away: the renderer's buffers for a text run grow as large as any
    // text here will need.
    auto big = std::make_shared<rt::TextField>(&st, 400, 100);
    big->setText(std::string(25 * 3, 'W') + "\nあ\nあ\nあ");
    rt::TextField* bigField = canvas.add(big);
    canvas.render();
    canvas.stage.removeChild(bigField);

    canvas.stage.drawAhead().addTexts(*popup);
    canvas.stage.drawAhead().addText(st, headline);
    // The queued work needs frames to get done; counters read sooner would charge it to the texts
    // shown below.
    for (int i = 0; i < 12; ++i) canvas.render();
    uint64_t textures = canvas.stats().texturesCreated;
    uint64_t before = testsupport::allocationCount();
    for (const std::string* text : {&headline, &popupText, &headline}) {
        field->setText(*text);
        canvas.render();
    }
    EXPECT_EQ(testsupport::allocationCount() - before, 0u);
    EXPECT_EQ(canvas.stats().texturesCreated, textures);
}

TEST(DrawAhead, HiddenImagesAreLoadedBeforeTheyAreShown) {
    Canvas canvas(100, 100);
    gfxtest::SolidImages images;
    auto popup = std::make_shared<rt::Container>();
    popup->visible = false;
    popup->addChild(std::make_shared<rt::Bitmap>(images.make("card", 40, 30, 0xFF336699)));
    popup->addChild(std::make_shared<rt::Bitmap>(images.make("button", 20, 10, 0x80FFFFFF)));
    canvas.add(popup);
    canvas.render();
    // Read after a frame with the popup hidden, so that the two images account for the whole
    // difference.
    uint64_t atStart = canvas.stats().texturesCreated;
    canvas.stage.drawAhead().addImages(*popup);
    for (int i = 0; i < 4; ++i) canvas.render();
    uint64_t loaded = canvas.stats().texturesCreated;
    EXPECT_EQ(loaded, atStart + 2);
    popup->visible = true;
    canvas.render();
    EXPECT_EQ(canvas.stats().texturesCreated, loaded);
    // Row 10 is the first one below the 20 x 10 button, so this pixel shows the card alone.
    EXPECT_TRUE(gfxtest::near(canvas.pixel(10, 10), {0x33, 0x66, 0x99}));
}

}  // namespace
