#pragma once
// The root of the display tree: a fixed logical stage (640 x 960 for the game) shown "show
// all" in the window: scaled uniformly so that all of it is visible, and centred. What lies
// outside the stage rectangle but inside the window (the visible area) is drawn too, unless
// the stage's own clip rectangle (setClipRect, in stage units) cuts it: the game clips the
// stage to the area its layout fills, so nothing beyond it shows on a window of another
// shape, and touches there reach only the stage.

#include <deque>
#include <memory>
#include <vector>

#include "Clip.hpp"
#include "ClipSchedule.hpp"
#include "Container.hpp"
#include "DrawAhead.hpp"
#include "TextMetrics.hpp"

namespace rt {

class Stage : public Container {
public:
    explicit Stage(int width = 640, int height = 960);
    ~Stage() override;

    int stageWidth() const { return width_; }
    int stageHeight() const { return height_; }

    // The window (or device screen) in pixels. Recomputes the scale and the visible area.
    void setViewport(int pixelWidth, int pixelHeight);
    int viewportWidth() const { return viewW_; }
    int viewportHeight() const { return viewH_; }
    // Window pixels per stage unit.
    double pixelScale() const { return scale_; }
    // The part of stage space that the window shows, (0, 0, 640, 960) on a 2:3 window.
    Rect visibleArea() const { return visible_; }
    Point windowToStage(Point pixel) const;
    Point stageToWindow(Point stagePoint) const;

    // Pointer input in stage units, dispatched at once.
    void pointerDown(Point p);
    void pointerMove(Point p);
    void pointerUp(Point p);
    // The pointer left the window: every object under it gets a roll-out at the last point.
    void pointerLeave();
    bool pointerInside() const { return pointerInside_; }
    // A wheel or touchpad scroll at `p` (stage units) by `wheelY` (see TouchEvent::wheelY).
    void pointerWheel(Point p, double wheelY);

    // Top-most target under the point (the stage itself when nothing else is hit).
    DisplayObject* hitTest(Point p);

    // The platform's own layer over all that the app shows, web views included (a system
    // alert). It is made the stage's last child; while it is that and visible, renderers draw
    // it after the web views and past the stage's clip, and backends give it every touch.
    // Null removes it.
    void setOverlay(DisplayPtr overlay);
    // The overlay while it is shown (visible and still the last child), else null.
    const DisplayObject* shownOverlay() const;

    // Steps every clip on the stage once (parents before children, back to front).
    void advanceTimelines();

    // Keeps a removed subtree alive until the current dispatch or tick ends.
    void keepUntilSafe(DisplayPtr obj);
    // Marks a tick in progress; subtrees removed meanwhile die at its end.
    void beginTick() { ++busy_; }
    void endTick();

    // What the game will draw later, which the renderer prepares ahead (see DrawAhead.hpp).
    // The renderer, which only reads the stage, takes the requests: hence const.
    DrawAhead& drawAhead() const { return drawAhead_; }

    // The renderer's measure of laid-out text (see TextMetrics.hpp); null when nothing draws
    // this stage. Set by the backend for as long as its renderer lives.
    TextMetrics* textMetrics() const { return textMetrics_; }
    void setTextMetrics(TextMetrics* metrics) { textMetrics_ = metrics; }

private:
    void dispatchTouch(TouchType type, Point p, double wheelY = 0);
    // Roll-outs and roll-overs between the last path and the one under `target` (null: none).
    void updateHover(Point p, DisplayObject* target);
    void buildPath(DisplayObject* target, std::vector<DisplayPtr>& out);
    void releaseIfIdle();

    int width_;
    int height_;
    int viewW_;
    int viewH_;
    double scale_ = 1;
    double offsetX_ = 0;  // window pixels left of the stage's origin
    double offsetY_ = 0;
    Rect visible_;
    int busy_ = 0;
    int dispatching_ = 0;  // touch dispatches under way, nested ones included
    bool pointerInside_ = false;
    Point lastPointer_;
    DisplayPtr overlay_;
    std::vector<DisplayPtr> graveyard_;
    std::vector<DisplayPtr> path_;
    // One path a nesting level (a handler injecting input), kept with its capacity; a deque,
    // so that a deeper level added keeps the outer paths in place.
    std::deque<std::vector<DisplayPtr>> nestedPaths_;
    std::vector<std::weak_ptr<DisplayObject>> hover_;
    std::vector<DisplayPtr> hoverNew_;
    std::shared_ptr<ClipSchedule> clips_ = std::make_shared<ClipSchedule>();
    mutable DrawAhead drawAhead_;
    TextMetrics* textMetrics_ = nullptr;
};

}  // namespace rt
