#pragma once
// The web views drawn over the whole picture, each at its viewport (see RenderParts.hpp): a
// view's texture is uploaded again only when its page's pixels changed, and dropped when the
// view goes away.
#include <SDL2/SDL.h>

#include <cstdint>
#include <unordered_map>

#include "runtime/gfx/RenderParts.hpp"

namespace rt {

class Log;
class WebView;
class WebViews;

class WebViewLayer {
public:
    WebViewLayer(SDL_Renderer* renderer, Log& log, const FrameState& frame, RenderStats& stats)
        : renderer_(renderer), log_(log), f_(frame), stats_(stats) {}
    ~WebViewLayer();
    WebViewLayer(const WebViewLayer&) = delete;
    WebViewLayer& operator=(const WebViewLayer&) = delete;

    // The views drawn (null: none).
    void setViews(WebViews* views) { webViews_ = views; }
    // A view that repainted, moved or came and went makes the picture new.
    void digest(FrameDigest& digest) const;
    // Each view over the target, `visible` being the target's area in stage units.
    void draw(const Rect& visible);
    // Uploads of web view pixels since start.
    uint64_t uploads() const { return webUploads_; }

private:
    void drawWebView(WebView& view, const Rect& visible);

    struct WebTexture {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        uint64_t version = 0;
        uint64_t frame = 0;
    };
    SDL_Renderer* renderer_;
    Log& log_;
    const FrameState& f_;
    RenderStats& stats_;
    WebViews* webViews_ = nullptr;
    std::unordered_map<const WebView*, WebTexture> webTextures_;
    uint64_t webUploads_ = 0;
};

}  // namespace rt
