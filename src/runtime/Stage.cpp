#include "runtime/Stage.hpp"

#include <algorithm>

namespace rt {

namespace {

// `m` maps the object's own units to those of `p`, so the point is taken back through the inverse
// and tested against the unrotated rectangle. A matrix without an inverse, such as a scale of 0,
// cannot be hit.
bool contentHit(const DisplayObject& obj, Point p, const Affine& m) {
    Rect r = obj.contentRect();
    if (r.empty()) return false;
    Affine inv;
    if (!m.invert(inv)) return false;
    return r.contains(inv.apply(p));
}

// Whether the point lies inside the container's clip (a point outside hits nothing of it).
bool pointInClip(const Container& c, Point p, const Affine& m) {
    if (!c.clipRect()) return true;
    Affine inv;
    return m.invert(inv) && c.insideClip(inv.apply(p));
}

// Whether anything visible in the subtree is under the point (for mouseChildren false).
bool anyHit(const Container& c, Point p, const Affine& m) {
    if (!pointInClip(c, p, m)) return false;
    if (contentHit(c, p, m)) return true;
    for (const auto& child : c.children()) {
        if (!child->visible) continue;
        Affine cm = m * child->localMatrix();
        if (child->isContainer() ? anyHit(static_cast<const Container&>(*child), p, cm)
                                 : contentHit(*child, p, cm))
            return true;
    }
    return false;
}

// Back to front: the last child is on top.
DisplayObject* hitIn(const Container& c, Point p, const Affine& m) {
    const auto& kids = c.children();
    for (size_t i = kids.size(); i-- > 0;) {
        DisplayObject& child = *kids[i];
        if (!child.visible) continue;
        Affine cm = m * child.localMatrix();
        if (!child.isContainer()) {
            // An object with mouseEnabled off does not block the point: the search goes on to what
            // lies behind it.
            if (child.mouseEnabled && contentHit(child, p, cm)) return &child;
            continue;
        }
        const auto& cc = static_cast<const Container&>(child);
        if (!pointInClip(cc, p, cm)) continue;
        // With mouseChildren off the container answers for its whole subtree and becomes the
        // target itself.
        if (!cc.mouseChildren) {
            if (cc.mouseEnabled && anyHit(cc, p, cm)) return &child;
            continue;
        }
        if (DisplayObject* hit = hitIn(cc, p, cm)) return hit;
        // The container's own content is tried after its children, which lie on top of it.
        if (cc.mouseEnabled && contentHit(cc, p, cm)) return &child;
    }
    return nullptr;
}

}  // namespace

Stage::Stage(int width, int height)
    : Container(Kind::Stage), width_(width), height_(height), viewW_(width), viewH_(height) {
    name = "stage";
    setViewport(width, height);
}

Stage::~Stage() = default;

void Stage::setOverlay(DisplayPtr overlay) {
    if (overlay_ && overlay_ != overlay && overlay_->parent() == this) removeChild(overlay_.get());
    overlay_ = std::move(overlay);
    if (overlay_) addChild(overlay_);
}

const DisplayObject* Stage::shownOverlay() const {
    if (!overlay_ || !overlay_->visible || children().empty()) return nullptr;
    return children().back() == overlay_ ? overlay_.get() : nullptr;
}

void Stage::setViewport(int pixelWidth, int pixelHeight) {
    viewW_ = std::max(1, pixelWidth);
    viewH_ = std::max(1, pixelHeight);
    // The smaller ratio lets the whole stage fit. A 640 x 960 stage in a 960 x 960 window gets
    // min(1.5, 1) = 1, a visible area of (-160, 0, 960, 960) and offsetX_ = 160.
    scale_ = std::min(static_cast<double>(viewW_) / width_, static_cast<double>(viewH_) / height_);
    double vw = viewW_ / scale_;
    double vh = viewH_ / scale_;
    visible_ = {(width_ - vw) / 2, (height_ - vh) / 2, vw, vh};
    offsetX_ = -visible_.x * scale_;
    offsetY_ = -visible_.y * scale_;
}

Point Stage::windowToStage(Point pixel) const {
    return {(pixel.x - offsetX_) / scale_, (pixel.y - offsetY_) / scale_};
}

Point Stage::stageToWindow(Point p) const {
    return {p.x * scale_ + offsetX_, p.y * scale_ + offsetY_};
}

DisplayObject* Stage::hitTest(Point p) {
    if (!pointInClip(*this, p, localMatrix())) return this;
    DisplayObject* hit = hitIn(*this, p, localMatrix());
    return hit ? hit : this;
}

void Stage::pointerDown(Point p) {
    dispatchTouch(TouchType::Down, p);
}
void Stage::pointerMove(Point p) {
    dispatchTouch(TouchType::Move, p);
}
void Stage::pointerUp(Point p) {
    dispatchTouch(TouchType::Up, p);
}
void Stage::pointerWheel(Point p, double wheelY) {
    dispatchTouch(TouchType::Wheel, p, wheelY);
}

void Stage::pointerLeave() {
    beginTick();
    pointerInside_ = false;
    // The roll-outs carry the last point the pointer was seen at.
    updateHover(lastPointer_, nullptr);
    endTick();
}

// Lists the target and its ancestors, innermost first, without the stage, which dispatchTouch()
// serves separately. The shared pointers keep the objects alive while handlers run.
void Stage::buildPath(DisplayObject* target, std::vector<DisplayPtr>& out) {
    out.clear();
    for (DisplayObject* node = target; node && node != this; node = node->parent())
        out.push_back(node->shared_from_this());
}

void Stage::dispatchTouch(TouchType type, Point p, double wheelY) {
    beginTick();
    DisplayObject* target = hitTest(p);
    // A wheel turns under a hovering mouse: no touch, so nothing rolls over or out.
    if (type != TouchType::Wheel) {
        pointerInside_ = true;
        lastPointer_ = p;
        updateHover(p, target);
    }
    // A nested dispatch (a handler injecting input) must not clobber the outer path. Real
    // input arrives inside a tick, so the depth is counted by dispatches, not by ticks.
    const auto depth = static_cast<size_t>(dispatching_++);
    if (depth > nestedPaths_.size()) nestedPaths_.emplace_back();
    std::vector<DisplayPtr>& path = depth == 0 ? path_ : nestedPaths_[depth - 1];
    buildPath(target, path);
    TouchEvent event;
    event.type = type;
    event.stageX = p.x;
    event.stageY = p.y;
    event.wheelY = wheelY;
    event.target = target;
    for (const DisplayPtr& node : path) {
        // Removed by an earlier handler of this event: it hears nothing more.
        if (node->stage() != this) continue;
        node->dispatchHere(event);
        if (event.stopped) break;
    }
    if (!event.stopped) dispatchHere(event);
    path.clear();
    --dispatching_;
    endTick();
}

// Compares the last hovered path with the new one and notifies only the difference: moving between
// two children of one container sends that container nothing.
void Stage::updateHover(Point p, DisplayObject* target) {
    hoverNew_.clear();
    if (target) buildPath(target, hoverNew_);
    auto inNew = [this](const DisplayObject* obj) {
        return std::any_of(hoverNew_.begin(), hoverNew_.end(),
                           [obj](const DisplayPtr& n) { return n.get() == obj; });
    };
    TouchEvent event;
    event.stageX = p.x;
    event.stageY = p.y;
    // Out: innermost first, only for objects still on this stage.
    event.type = TouchType::Out;
    for (const auto& weak : hover_) {
        DisplayPtr old = weak.lock();
        if (!old || inNew(old.get()) || old->stage() != this) continue;
        event.target = old.get();
        old->dispatchHere(event);
    }
    // Over: outermost first.
    event.type = TouchType::Over;
    for (size_t i = hoverNew_.size(); i-- > 0;) {
        DisplayObject* obj = hoverNew_[i].get();
        bool wasHovered = std::any_of(hover_.begin(), hover_.end(),
                                      [obj](const auto& w) { return w.lock().get() == obj; });
        if (wasHovered || obj->stage() != this) continue;
        event.target = obj;
        obj->dispatchHere(event);
    }
    // Kept as weak pointers, so having been hovered does not keep an object alive.
    hover_.clear();
    for (const DisplayPtr& n : hoverNew_) hover_.push_back(n);
    hoverNew_.clear();
}

void Stage::advanceTimelines() {
    beginTick();
    clips_->advance(*this);
    endTick();
}

void Stage::keepUntilSafe(DisplayPtr obj) {
    // Outside a tick the handle is simply dropped here.
    if (busy_ > 0) graveyard_.push_back(std::move(obj));
}

void Stage::endTick() {
    if (--busy_ > 0) return;
    releaseIfIdle();
}

void Stage::releaseIfIdle() {
    if (graveyard_.empty()) return;
    // Destructors may remove further children; those die right away (nothing is running).
    std::vector<DisplayPtr> dead;
    // Swapped out first, so graveyard_ is already empty when the destructors run on return.
    dead.swap(graveyard_);
}

}  // namespace rt
