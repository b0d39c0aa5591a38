/*
 * Records containers in the order they open and keeps a stack of those still open. Leaves widen
 * the innermost one, and closing a container folds its bounds and its known flag into the one
 * outside.
 */
#include "runtime/gfx/SubtreeBounds.hpp"

namespace rt {

void SubtreeBounds::reserve(size_t containers, size_t depth) {
    subtrees_.reserve(containers);
    open_.reserve(depth);
}

void SubtreeBounds::clear() {
    subtrees_.clear();
    open_.clear();
}

size_t SubtreeBounds::open() {
    size_t index = subtrees_.size();
    subtrees_.emplace_back();
    open_.push_back(index);
    return index;
}

void SubtreeBounds::addLeaf(const Rect& bounds) {
    if (open_.empty()) return;
    Subtree& s = subtrees_[open_.back()];
    if (bounds.w < 0)
        s.known = false;
    else
        s.bounds = s.bounds.united(bounds);
}

void SubtreeBounds::close(size_t index, uint32_t leaves) {
    if (open_.empty() || open_.back() != index) return;
    open_.pop_back();
    Subtree& s = subtrees_[index];
    s.leaves = leaves;
    // Inner containers were appended after this one: opened as number 3 with 7 now recorded, it
    // holds 7 - 3 = 4, itself included.
    s.containers = static_cast<uint32_t>(subtrees_.size() - index);
    if (open_.empty()) return;
    Subtree& outer = subtrees_[open_.back()];
    outer.known = outer.known && s.known;
    outer.bounds = outer.bounds.united(s.bounds);
}

}  // namespace rt
