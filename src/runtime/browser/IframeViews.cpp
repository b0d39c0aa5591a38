/*
 * Ties view objects to iframes on the page by number. Orders go out to the page at once; its
 * reports of loads and moves wait in events_ until pump() updates the view and runs its callbacks,
 * while linkTouched() must answer on the spot. The list holds weak references, so the callers own
 * the views, and a view's loading_ flag decides whether the end of a load is reported or ignored.
 */
#include "runtime/browser/IframeViews.hpp"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "runtime/net/WebAddress.hpp"

namespace rt {

namespace {

// clang-format off
EM_JS(void, js_view_create, (int id), { Module.morundaWeb.viewCreate(id); });
EM_JS(void, js_view_load, (int id, const char* url), {
    Module.morundaWeb.viewLoad(id, UTF8ToString(url));
});
EM_JS(void, js_view_stop, (int id), { Module.morundaWeb.viewStop(id); });
EM_JS(void, js_view_place, (int id, double x, double y, double w, double h, double scale), {
    Module.morundaWeb.viewPlace(id, x, y, w, h, scale);
});
EM_JS(void, js_view_destroy, (int id), { Module.morundaWeb.viewDestroy(id); });
// clang-format on

}  // namespace

class IframeView : public WebView {
public:
    IframeView(IframeViews& owner, int id) : owner_(owner), id_(id) { js_view_create(id); }
    // The iframe goes with the object. Once orphaned, owner_ refers to an object that is gone, so
    // it must not be reached.
    ~IframeView() override {
        js_view_destroy(id_);
        if (alive_) owner_.forget(id_);
    }

    // Placed now and again at each pump(), because a change of the visible area or the page scale
    // does not itself move the views.
    void setViewport(std::optional<Rect> viewport) override {
        viewport_ = viewport;
        owner_.place(*this);
    }
    std::optional<Rect> viewport() const override { return viewport_; }

    bool loadURL(const std::string& url) override {
        if (refuseWebAddress(url, owner_.log_, "web view")) return false;
        // Set before the page is asked, because loaded() and failed() queue nothing for a view
        // that is not loading.
        loading_ = true;
        js_view_load(id_, url.c_str());
        return true;
    }
    void stop() override {
        if (!loading_) return;
        // From here on a late end of this load is no longer queued.
        loading_ = false;
        js_view_stop(id_);
    }
    std::string location() const override { return location_; }
    std::string title() const override { return title_; }
    const WebPixels* pixels() const override { return nullptr; }
    void touch(TouchType, Point) override {}

    int id() const { return id_; }
    // The owner goes first at the end of a run.
    void orphan() { alive_ = false; }

    IframeViews& owner_;
    int id_;
    bool alive_ = true;
    bool loading_ = false;
    std::optional<Rect> viewport_;
    std::string location_;
    std::string title_;
    // What the page was last told, so an unchanged place is not set again.
    std::array<double, 5> placed_{-1, -1, -1, -1, -1};
};

// Views may outlive this object in their callers' hands, so each is told not to call back.
IframeViews::~IframeViews() {
    for (auto& weak : views_)
        if (auto view = weak.lock()) view->orphan();
}

// Numbers only count up, so a late report for a destroyed view cannot reach a newer one.
std::shared_ptr<WebView> IframeViews::create() {
    auto view = std::make_shared<IframeView>(*this, nextId_++);
    views_.push_back(view);
    return view;
}

IframeView* IframeViews::find(int id) {
    for (auto& weak : views_)
        if (auto view = weak.lock(); view && view->id() == id) return view.get();
    return nullptr;
}

// When called from a view's destructor, its weak reference has already expired, so the null test
// is what removes it; other expired entries go too.
void IframeViews::forget(int id) {
    views_.erase(std::remove_if(views_.begin(), views_.end(),
                                [id](const std::weak_ptr<IframeView>& weak) {
                                    auto view = weak.lock();
                                    return !view || view->id() == id;
                                }),
                 views_.end());
}

void IframeViews::forEachView(const std::function<void(WebView&)>& fn) {
    for (auto& weak : views_)
        if (auto view = weak.lock()) fn(*view);
}

// Where the page shows the view: CSS pixels, laid out at its size in stage units and scaled
// with the stage. A view without a viewport, or wholly outside what the window shows (a
// hidden ad parked above the stage), is not displayed.
void IframeViews::place(IframeView& view) {
    // Left, top, width, height and scale. Zero size stands for hidden, and the starting -1 values
    // of placed_ match no real place, so the first one is always sent.
    std::array<double, 5> at{0, 0, 0, 0, 1};
    if (view.viewport_) {
        const Rect& r = *view.viewport_;
        // Until a visible area is set, everything counts as in sight. Edges that merely touch do
        // not: with an area from 0 to 640, a view starting at x 640 is hidden.
        bool inSight = !visible_ || (r.x < visible_->x + visible_->w && r.x + r.w > visible_->x &&
                                     r.y < visible_->y + visible_->h && r.y + r.h > visible_->y);
        if (inSight && r.w > 0 && r.h > 0) {
            // Window positions are divided by the page scale to give CSS pixels, while the size
            // stays in stage units and the scale does the rest. With a stage scale of 3 and a page
            // scale of 2, a view 300 wide is scaled by 1.5 and covers 450 CSS pixels.
            Point p = stage_.stageToWindow({r.x, r.y});
            at = {p.x / pageScale_, p.y / pageScale_, r.w, r.h, stage_.pixelScale() / pageScale_};
        }
    }
    if (at == view.placed_) return;
    view.placed_ = at;
    js_view_place(view.id(), at[0], at[1], at[2], at[3], at[4]);
}

// Views are placed even when nothing was reported. True means that the queue held events, even if
// their views are gone by now.
bool IframeViews::pump() {
    forEachView([this](WebView& v) { place(static_cast<IframeView&>(v)); });
    if (events_.empty()) return false;
    delivering_.clear();
    // Swapped out first, so that a report arriving during a callback joins events_ for the next
    // pump() and does not disturb this loop.
    delivering_.swap(events_);
    for (Event& e : delivering_) {
        IframeView* view = find(e.id);
        if (!view) continue;
        switch (e.kind) {
            case Event::Kind::Loaded:
                // The state is settled before the callback, which can then read the new location
                // and title, or start another load whose loading_ flag is not cleared afterwards.
                view->loading_ = false;
                view->location_ = e.text;
                view->title_ = e.title;
                if (view->onComplete) view->onComplete();
                break;
            case Event::Kind::Failed:
                view->loading_ = false;
                if (view->onError) view->onError(e.text);
                break;
            case Event::Kind::WentTo: {
                // Too late to stop: the page has gone there already.
                LocationChange change{e.text, false};
                if (view->onLocationChanging) view->onLocationChanging(change);
                // Set after the callback, which still sees the former address through location().
                view->location_ = e.text;
                break;
            }
        }
    }
    return true;
}

void IframeViews::loaded(int id, const char* location, const char* title) {
    IframeView* view = find(id);
    // A page that loads by itself (a link it followed) is no load of ours.
    if (!view || !view->loading_) {
        if (view) view->location_ = location ? location : "";
        return;
    }
    events_.push_back({Event::Kind::Loaded, id, location ? location : "", title ? title : ""});
}

void IframeViews::failed(int id, const char* error) {
    IframeView* view = find(id);
    if (!view || !view->loading_) return;
    events_.push_back({Event::Kind::Failed, id, error ? error : "the page did not load", ""});
}

// Queued without looking for the view; pump() drops it if the view is gone by then.
void IframeViews::wentTo(int id, const char* location) {
    events_.push_back({Event::Kind::WentTo, id, location ? location : "", ""});
}

// True lets the page follow the link. With no such view or no address the answer is no.
bool IframeViews::linkTouched(int id, const char* location) {
    IframeView* view = find(id);
    if (!view || !location) return false;
    LocationChange change{location, true};
    if (view->onLocationChanging) view->onLocationChanging(change);
    if (change.cancelled) return false;
    // Followed: a load of the view's own, reported as one.
    view->loading_ = true;
    return true;
}

}  // namespace rt
