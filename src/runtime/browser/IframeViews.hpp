#pragma once
// Web views as iframes laid over the canvas, each at its viewport: laid out at the viewport's
// size in stage units and scaled with the stage, so an ad page looks as it does in the
// desktop's engine. The pages come from the game's own origin, so their loads, titles and
// locations can be seen. The page draws and takes its touches itself: pixels() is null, so
// the renderer draws nothing for a view and the stage never routes a touch to one.
//
// What the page reports is queued and told at the next pump(), on the game thread; a touched
// link is asked about at once, since only then may it still be stopped.

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/Log.hpp"
#include "runtime/Stage.hpp"
#include "runtime/WebView.hpp"

namespace rt {

class IframeView;

class IframeViews : public WebViews {
public:
    IframeViews(Stage& stage, Log& log) : stage_(stage), log_(log) {}
    ~IframeViews() override;

    std::shared_ptr<WebView> create() override;
    bool pump() override;
    void forEachView(const std::function<void(WebView&)>& fn) override;
    void setVisibleArea(const Rect& area) override { visible_ = area; }
    // Whether the page has told something not yet delivered.
    bool hasEvents() const { return !events_.empty(); }
    // Device pixels per CSS pixel.
    void setPageScale(double scale) { pageScale_ = scale > 0 ? scale : 1; }

    // From the page.
    void loaded(int id, const char* location, const char* title);
    void failed(int id, const char* error);
    void wentTo(int id, const char* location);
    bool linkTouched(int id, const char* location);

private:
    friend class IframeView;
    struct Event {
        enum class Kind { Loaded, Failed, WentTo } kind;
        int id;
        std::string text;
        std::string title;
    };
    IframeView* find(int id);
    void place(IframeView& view);
    void forget(int id);

    Stage& stage_;
    Log& log_;
    std::optional<Rect> visible_;
    double pageScale_ = 1;
    int nextId_ = 1;
    std::vector<std::weak_ptr<IframeView>> views_;
    std::vector<Event> events_;
    std::vector<Event> delivering_;
};

}  // namespace rt
