/*
 * Keeps the ordered child lists of the display tree and the parent link that goes with each entry.
 * Adding, removing and reordering go through insertChild, removeChild and setChildIndex, which
 * count an edit when the list changes, so that ClipSchedule knows to walk again. Lookup and bounds
 * only read the list.
 */
#include "runtime/Container.hpp"

#include <algorithm>

#include "runtime/Stage.hpp"

namespace rt {

std::atomic<uint64_t> Container::treeEdits_{0};

Container::~Container() {
    // Others may still own a child, so its plain parent pointer must not outlive this container.
    for (auto& child : children_) child->parent_ = nullptr;
}

void Container::insertChild(DisplayPtr child, size_t index) {
    if (!child || child.get() == this) return;
    if (child->parent_) {
        Container* old = child->parent_;
        auto it = std::find(old->children_.begin(), old->children_.end(), child);
        if (old == this && it != children_.end()) {
            size_t from = static_cast<size_t>(it - children_.begin());
            children_.erase(it);
            // Erasing shifted the later places down by one: in [A, B, C], moving A to 2 becomes 1
            // and gives [B, A, C], still before C.
            if (index > from) --index;
        } else if (it != old->children_.end()) {
            old->children_.erase(it);
        }
    }
    child->parent_ = this;
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<long>(index), std::move(child));
    edited();
}

DisplayPtr Container::removeChild(DisplayObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const DisplayPtr& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    // Moved out first, so the erase cannot destroy the child.
    DisplayPtr removed = std::move(*it);
    children_.erase(it);
    edited();
    Stage* st = stage();
    removed->parent_ = nullptr;
    if (st) st->keepUntilSafe(removed);
    return removed;
}

void Container::removeChildren() {
    while (!children_.empty()) removeChild(children_.back().get());
}

void Container::raiseToTop(DisplayObject* child) {
    // One past the end once the child is taken out; setChildIndex clamps it.
    setChildIndex(child, children_.size());
}

void Container::setChildIndex(DisplayObject* child, size_t index) {
    long from = childIndex(child);
    if (from < 0) return;
    DisplayPtr keep = children_[static_cast<size_t>(from)];
    children_.erase(children_.begin() + from);
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<long>(index), std::move(keep));
    // Putting a child back in its old place is no edit and spares a new walk.
    if (index != static_cast<size_t>(from)) edited();
}

bool Container::contains(const DisplayObject* obj) const {
    for (; obj; obj = obj->parent())
        if (obj == this) return true;
    return false;
}

long Container::childIndex(const DisplayObject* child) const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return static_cast<long>(i);
    return -1;
}

DisplayObject* Container::getChildByName(std::string_view childName) const {
    for (const auto& c : children_)
        if (c->name == childName) return c.get();
    return nullptr;
}

DisplayObject* Container::find(std::string_view path) const {
    const Container* node = this;
    DisplayObject* found = nullptr;
    while (!path.empty()) {
        if (!node) return nullptr;
        size_t dot = path.find('.');
        std::string_view step = path.substr(0, dot);
        found = node->getChildByName(step);
        if (!found) return nullptr;
        // For "a.b" the first round finds a and leaves "b"; the last step has no dot and ends
        // here.
        if (dot == std::string_view::npos) break;
        path.remove_prefix(dot + 1);
        node = found->isContainer() ? static_cast<const Container*>(found) : nullptr;
    }
    return found;
}

Rect Container::localBounds() const {
    Rect r = contentRect();
    for (const auto& c : children_) {
        if (!c->visible) continue;
        r = r.united(c->localMatrix().mapRect(c->localBounds()));
    }
    // The clip is in this container's own space, so it cuts the union after the children are
    // mapped into it.
    return clip_ ? r.intersected(*clip_) : r;
}

}  // namespace rt
