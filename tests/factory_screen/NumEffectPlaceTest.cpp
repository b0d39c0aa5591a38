// The chocolate animation's "+1" rises clear of the fever badge: its glyphs, laid out by the
// renderer's own text layout in the game's font, never meet the badge on its way up.
#include <SDL2/SDL.h>

#include "FactoryFixture.hpp"
#include "factory/NumEffect.hpp"
#include "runtime/TextField.hpp"
#include "runtime/gfx/GlyphAtlas.hpp"
#include "runtime/gfx/SdlRenderer.hpp"
#include "runtime/gfx/TextLayout.hpp"

namespace {

TEST_F(FactoryTest, TheAnimationsPlusOneRisesClearOfTheFeverBadge) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    rt::Log log{rt::LogLevel::Off};
    uint64_t created = 0;
    {
        rt::GlyphAtlas atlas(sdl, log, rt::SdlRenderer::defaultFontFile(), created);
        startFactory();
        const rt::DisplayObject& badge = scene().chara_field.feverNoticeBoard();
        ASSERT_TRUE(badge.visibleInTree());
        int seen = 0;
        // Two turns of the animation, each with its "+1" from birth to fade.
        for (int frame = 0; frame < 90; ++frame) {
            runtime->runFrames(1);
            for (const auto& effect : scene().chara_field.numEffects()) {
                if (!effect->_isActive()) continue;
                auto& text = rt::requireChild<rt::TextField>(*effect->clip(), "num_text");
                rt::TextLayout layout;
                layout.update(text, atlas);
                rt::Rect ink = text.globalMatrix().mapRect(layout.inkBounds());
                ++seen;
                EXPECT_FALSE(ink.intersects(badge.stageBounds()))
                    << "frame " << frame << ": the \"+1\" at " << ink.x << "," << ink.y;
            }
        }
        EXPECT_GT(seen, 0) << "no \"+1\" came";
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

}  // namespace
