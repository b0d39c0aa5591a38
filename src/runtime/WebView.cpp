#include "WebView.hpp"

namespace rt {

namespace {

bool showsAt(const WebView& view, Point p) {
    std::optional<Rect> area = view.viewport();
    return area && view.pixels() && area->contains(p);
}

}  // namespace

bool WebViews::routeTouch(TouchType type, Point p) {
    WebView* target = nullptr;
    if (type == TouchType::Down) {
        // The newest view lies on top.
        forEachView([&](WebView& view) {
            // Each later match replaces the one before, so this relies on forEachView() going from
            // oldest to newest.
            if (showsAt(view, p)) target = &view;
        });
        pressed_ = target;
    } else if (type == TouchType::Move || type == TouchType::Up) {
        forEachView([&](WebView& view) {
            if (&view == pressed_) target = &view;
        });
        if (type == TouchType::Up) pressed_ = nullptr;
    }
    if (!target) return false;
    Rect area = target->viewport().value_or(Rect{});
    // A view at (100, 200) gets a touch at (130, 250) as (30, 50); a drag past its left or top
    // edge gives negative coordinates.
    target->touch(type, {p.x - area.x, p.y - area.y});
    return true;
}

}  // namespace rt

namespace rt {

namespace {

// Remembers its viewport but has no pixels, so showsAt() is false for it wherever it lies.
class RefusingWebView : public WebView {
public:
    void setViewport(std::optional<Rect> viewport) override { viewport_ = viewport; }
    std::optional<Rect> viewport() const override { return viewport_; }
    bool loadURL(const std::string&) override { return false; }
    void stop() override {}
    std::string location() const override { return {}; }
    std::string title() const override { return {}; }
    const WebPixels* pixels() const override { return nullptr; }
    void touch(TouchType, Point) override {}

private:
    std::optional<Rect> viewport_;
};

}  // namespace

std::shared_ptr<WebView> NoWebViews::create() {
    return std::make_shared<RefusingWebView>();
}

}  // namespace rt
