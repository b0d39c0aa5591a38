#pragma once
// Lays text fields out as the renderer does, in the game's font, without drawing them: a glyph
// atlas on a small software renderer of its own. For tests of what fits where.
#include <SDL2/SDL.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "runtime/Log.hpp"
#include "runtime/TextField.hpp"
#include "runtime/gfx/GlyphAtlas.hpp"
#include "runtime/gfx/SdlRenderer.hpp"
#include "runtime/gfx/TextLayout.hpp"

class GameFontLayout {
public:
    GameFontLayout() {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        sdl_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
        if (!sdl_) throw std::runtime_error(std::string("no software renderer: ") + SDL_GetError());
        atlas_ = std::make_unique<rt::GlyphAtlas>(sdl_, log_, rt::SdlRenderer::defaultFontFile(),
                                                  created_);
    }
    ~GameFontLayout() {
        atlas_.reset();
        if (sdl_) SDL_DestroyRenderer(sdl_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    GameFontLayout(const GameFontLayout&) = delete;
    GameFontLayout& operator=(const GameFontLayout&) = delete;

    rt::TextLayout layOut(const rt::TextField& field) {
        rt::TextLayout layout;
        layout.update(field, *atlas_);
        return layout;
    }
    rt::GlyphAtlas& atlas() { return *atlas_; }

private:
    rt::Log log_{rt::LogLevel::Off};
    uint64_t created_ = 0;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<rt::GlyphAtlas> atlas_;
};
