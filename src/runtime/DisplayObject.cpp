/*
 * Answers where an object stands by walking its parent chain, and keeps its touch listeners. While
 * dispatchDepth_ is above zero the listener vector neither grows nor shrinks: additions go to
 * pending_ and removals only zero an id. The outermost dispatch settles both once its loop has
 * ended.
 */
#include "runtime/DisplayObject.hpp"

#include <algorithm>

#include "runtime/Container.hpp"
#include "runtime/Stage.hpp"

namespace rt {

namespace {
// One counter serves all objects, so a token given to the wrong object matches nothing there.
uint64_t nextListenerId = 1;
}

DisplayObject::~DisplayObject() = default;

Stage* DisplayObject::stage() const {
    const DisplayObject* node = this;
    while (node->parent_) node = node->parent_;
    if (node->kind_ != Kind::Stage) return nullptr;
    return static_cast<Stage*>(const_cast<DisplayObject*>(node));
}

bool DisplayObject::visibleInTree() const {
    for (const DisplayObject* node = this; node; node = node->parent_)
        if (!node->visible) return false;
    return true;
}

Affine DisplayObject::globalMatrix() const {
    Affine m = localMatrix();
    // Each parent goes on the left, as the right factor applies first: an object at x = 10 under a
    // parent at x = 100 with scaleX 2 has its origin at 100 + 2 * 10 = 120.
    for (const DisplayObject* node = parent_; node; node = node->parent_)
        m = node->localMatrix() * m;
    return m;
}

Point DisplayObject::globalToLocal(Point p) const {
    Affine inv;
    // A zero scale anywhere up the chain has no inverse; the answer is then the origin.
    if (!globalMatrix().invert(inv)) return {0, 0};
    return inv.apply(p);
}

ListenerToken DisplayObject::on(TouchType type, TouchListener fn) {
    uint64_t id = nextListenerId++;
    // During a dispatch the list must not move under the running listener: new ones wait.
    (dispatchDepth_ > 0 ? pending_ : listeners_).push_back({id, type, std::move(fn)});
    return {id};
}

void DisplayObject::off(ListenerToken token) {
    // Marked listeners carry id 0, so an empty token would match one of them.
    if (!token) return;
    std::erase_if(pending_, [&](const Listener& l) { return l.id == token.id; });
    auto it = std::find_if(listeners_.begin(), listeners_.end(),
                           [&](const Listener& l) { return l.id == token.id; });
    if (it == listeners_.end()) return;
    if (dispatchDepth_ > 0) {
        // Only marked: the listener may be the one running, so its function must live on.
        it->id = 0;
        listenersDirty_ = true;
        return;
    }
    listeners_.erase(it);
}

void DisplayObject::removeAllListeners() {
    pending_.clear();
    if (dispatchDepth_ > 0) {
        for (auto& l : listeners_) l.id = 0;
        listenersDirty_ = true;
        return;
    }
    listeners_.clear();
}

bool DisplayObject::hasListeners(TouchType type) const {
    auto live = [type](const Listener& l) { return l.type == type && l.id != 0; };
    return std::any_of(listeners_.begin(), listeners_.end(), live) ||
           std::any_of(pending_.begin(), pending_.end(), live);
}

void DisplayObject::dispatchHere(TouchEvent& event) {
    if (listeners_.empty()) return;
    event.currentTarget = this;
    ++dispatchDepth_;
    for (size_t i = 0; i < listeners_.size(); ++i) {
        Listener& l = listeners_[i];
        if (l.type == event.type && l.id != 0) l.fn(event);
    }
    // A listener may dispatch on this object again; the inner call stops here because the outer
    // loop still runs over listeners_.
    if (--dispatchDepth_ > 0) return;
    if (listenersDirty_) {
        listenersDirty_ = false;
        std::erase_if(listeners_, [](const Listener& l) { return l.id == 0; });
    }
    if (!pending_.empty()) {
        for (auto& l : pending_) listeners_.push_back(std::move(l));
        pending_.clear();
    }
}

}  // namespace rt
