#pragma once
// Where each container's leaves may put pixels, found by the scan that digests them, so that
// the walk drawing one changed region passes by the subtrees wholly outside it instead of
// visiting every leaf to cull it (a changed counter would walk the whole factory).
//
// Containers are numbered in walk order, the scan's and the drawing walk's alike (both skip
// the same hidden and transparent objects). A subtree's bounds are the union of its leaves'
// (as LeafRecord::bounds, cut to the scissor they are drawn in); one leaf of unknown extent
// makes them unknown, and such a subtree is always walked.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/Geometry.hpp"

namespace rt {

class SubtreeBounds {
public:
    struct Subtree {
        Rect bounds;
        bool known = true;
        uint32_t leaves = 0;      // leaves the scan met in it
        uint32_t containers = 0;  // containers in it, itself too
    };

    void reserve(size_t containers, size_t depth);
    // A new scan: the last one's subtrees are dropped.
    void clear();
    // The scan enters a container; returns its number.
    size_t open();
    // A leaf of the innermost open container (w < 0: not known).
    void addLeaf(const Rect& bounds);
    // The scan leaves container `index` (the innermost open one), having met `leaves` leaves.
    void close(size_t index, uint32_t leaves);

    // The drawing walk: container `index` of the last scan (null past its end).
    const Subtree* at(size_t index) const {
        return index < subtrees_.size() ? &subtrees_[index] : nullptr;
    }
    // Whether anything of the subtree may show in `area`.
    static bool reaches(const Subtree& s, const Rect& area) {
        return !s.known || s.bounds.intersects(area);
    }

private:
    std::vector<Subtree> subtrees_;
    std::vector<size_t> open_;
};

}  // namespace rt
