#pragma once
// Web views: small browser panes laid over the stage, as a phone's native web view lies over
// the app. A view has a viewport in stage units (none: it shows nothing and takes no touch),
// loads one address at a time and tells its owner, on the game thread and never from inside
// one of its own calls, when a load has completed or failed and when the page is about to go
// somewhere else (the owner may cancel that). Views are drawn above the whole display tree,
// in the order they were made, and a touch inside a shown view goes to the page instead of the
// stage.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Events.hpp"
#include "Geometry.hpp"

namespace rt {

// A location the page is about to leave for. The view's own loadURL is not reported.
struct LocationChange {
    std::string location;
    // A touch on a link of the page; false for redirects, frames and scripts.
    bool userGesture = false;
    bool cancelled = false;
    // The view stays where it is.
    void cancel() { cancelled = true; }
};

// The page's pixels, ARGB8888 (SDL's and cairo's ARGB32), for the renderer. `version` grows
// whenever they change, so an unchanged page is not uploaded again.
struct WebPixels {
    const void* data = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
    uint64_t version = 0;
};

class WebView {
public:
    virtual ~WebView() = default;

    // Stage units; rounded to whole pixels by the engine.
    virtual void setViewport(std::optional<Rect> viewport) = 0;
    virtual std::optional<Rect> viewport() const = 0;
    // False when the address is refused at once (only http and https are loaded); otherwise
    // onComplete or onError follows later. A new load replaces one under way.
    virtual bool loadURL(const std::string& url) = 0;
    // Ends a load under way; it then reports neither completion nor error.
    virtual void stop() = 0;
    // The address shown (after redirects), empty before the first load.
    virtual std::string location() const = 0;
    // The title of the last completed page, read when it completed; empty when it has none.
    virtual std::string title() const = 0;

    // For the backend: what to draw (null: nothing yet) and a touch at a point of the view.
    virtual const WebPixels* pixels() const = 0;
    virtual void touch(TouchType type, Point inView) = 0;

    std::function<void()> onComplete;
    // Also when a page shown has been lost (an engine that ended its process, say): the view
    // shows nothing until the next load.
    std::function<void(const std::string& error)> onError;
    std::function<void(LocationChange& change)> onLocationChanging;
};

inline bool sameRect(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

class WebViews {
public:
    virtual ~WebViews() = default;
    // A new view with no viewport. The caller holds it; it goes when the last holder lets go.
    virtual std::shared_ptr<WebView> create() = 0;
    // Runs the engine for a bounded time and delivers its notifications. Once a frame, and
    // between frames while it has work; false when it had nothing to do.
    virtual bool pump() = 0;
    // The backend has shown its first frame; an engine that is slow to start starts now.
    virtual void firstFrameShown() {}
    // Every live view, oldest first.
    virtual void forEachView(const std::function<void(WebView&)>& fn) = 0;
    // The part of the stage the window shows, told by the renderer: a view wholly outside it
    // (a hidden ad parked above the stage) is out of sight, and an engine stops painting it.
    // Until told, every view with a viewport counts as in sight.
    virtual void setVisibleArea(const Rect& area) { (void)area; }

    // The backend's pointer input in stage units: true when a shown view took it. A view that
    // took the touch-down also gets the moves and the touch-up.
    bool routeTouch(TouchType type, Point stagePoint);

private:
    // Compared only against live views, never followed.
    const WebView* pressed_ = nullptr;
};

}  // namespace rt

namespace rt {

// Web views of a machine without a web engine: every load is refused.
class NoWebViews : public WebViews {
public:
    std::shared_ptr<WebView> create() override;
    bool pump() override { return false; }
    void forEachView(const std::function<void(WebView&)>&) override {}
};

}  // namespace rt
