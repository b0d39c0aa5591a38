/*
 * Copies the pixels of each web view onto the target, with one cached texture per view. draw()
 * passes on the visible area, draws the views, and then drops each texture not stamped with the
 * current frame; drawWebView() does the stamping. The frame number must therefore advance between
 * draws for the textures of vanished views to be released. digest() mixes in each view's identity,
 * place and pixel version, so a change in them shows in the frame's digest.
 */
#include "runtime/gfx/WebViewLayer.hpp"

#include <string>

#include "runtime/Log.hpp"
#include "runtime/WebView.hpp"

namespace rt {

WebViewLayer::~WebViewLayer() {
    for (auto& [view, tex] : webTextures_) {
        if (tex.texture) SDL_DestroyTexture(tex.texture);
    }
}

void WebViewLayer::digest(FrameDigest& digest) const {
    if (!webViews_) return;
    webViews_->forEachView([&](WebView& view) {
        digest.mix(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&view)));
        std::optional<Rect> area = view.viewport();
        const WebPixels* px = view.pixels();
        digest.mix(static_cast<uint64_t>(area.has_value()));
        if (area)
            for (double v : {area->x, area->y, area->w, area->h}) digest.mix(v);
        // Zero is kept for a view without pixels; the added 1 tells a page at version 0 apart from
        // it.
        digest.mix(px ? px->version + 1 : 0);
    });
}

void WebViewLayer::draw(const Rect& visible) {
    if (!webViews_) return;
    // Views wholly outside what the window shows need not paint.
    webViews_->setVisibleArea(visible);
    webViews_->forEachView([&](WebView& view) { drawWebView(view, visible); });
    // Textures of views that went away.
    for (auto it = webTextures_.begin(); it != webTextures_.end();) {
        if (it->second.frame == f_.frame) {
            ++it;
            continue;
        }
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        it = webTextures_.erase(it);
    }
}

void WebViewLayer::drawWebView(WebView& view, const Rect& visible) {
    WebTexture& tex = webTextures_[&view];
    // Stamped before the early returns, so a view that is hidden or has no pixels yet keeps its
    // texture.
    tex.frame = f_.frame;
    const WebPixels* px = view.pixels();
    std::optional<Rect> area = view.viewport();
    if (!px || !px->data || px->width <= 0 || px->height <= 0 || !area || area->empty()) return;
    if (!area->intersects(visible)) return;
    if (!tex.texture || tex.width != px->width || tex.height != px->height) {
        if (tex.texture) SDL_DestroyTexture(tex.texture);
        tex.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                        SDL_TEXTUREACCESS_STREAMING, px->width, px->height);
        tex.width = px->width;
        tex.height = px->height;
        tex.version = 0;
        // The texture stays null here, so the next draw of this view tries again.
        if (!tex.texture) {
            log_.error(std::string("render: cannot create a web view texture: ") + SDL_GetError());
            return;
        }
        ++stats_.texturesCreated;
        // Pages are opaque: their pixels replace what lies below.
        SDL_SetTextureBlendMode(tex.texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(tex.texture, f_.filterFor(true));
    }
    if (tex.version != px->version) {
        SDL_UpdateTexture(tex.texture, nullptr, px->data, px->pitch);
        tex.version = px->version;
        ++webUploads_;
    }
    // Stage units become target positions by subtracting the visible area's corner: a view at x =
    // 300 with visible.x = 100 lands at 200.
    SDL_FRect dst{static_cast<float>(area->x - visible.x), static_cast<float>(area->y - visible.y),
                  static_cast<float>(area->w), static_cast<float>(area->h)};
    SDL_RenderCopyF(renderer_, tex.texture, nullptr, &dst);
}

}  // namespace rt
