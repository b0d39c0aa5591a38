#pragma once
// What changed between two drawn frames, from their leaves in drawing order: the target pixels
// that may differ, as rectangles. A leaf kept in the same order relative to the others, with
// the same digest, changed nothing. Any other leaf (changed, added, removed, or moved in the
// drawing order) changed at most what it covered before and what it covers now: a pixel
// outside all those is drawn by the same leaves, unchanged, in the same order.
//
// Leaves that come and go are common in a frame at rest (effects shown for a few frames, a
// clip's keyframe swapping one image for another), so a change of the list is diffed, not
// answered with a whole redraw. The leaves kept in order are the longest run of both lists'
// common leaves that keeps its order; every other common leaf counts as moved.

#include <cstdint>
#include <utility>
#include <vector>

#include "runtime/Geometry.hpp"

namespace rt {

class DisplayObject;

// A leaf of a frame's scan: its own digest and the target pixels it may cover (w < 0: not
// known).
struct LeafRecord {
    const DisplayObject* obj;
    uint64_t digest;
    Rect bounds;
    Rect solid;          // pixels it replaces outright, alpha too (an opaque image at its own size)
    Rect core;           // pixels whose colour it sets whatever lies below (see OpaqueCore.hpp)
    uint64_t shape = 0;  // a text: the digest of all but its text (0: not a text)
};

class LeafChanges {
public:
    // A rectangle that may differ, and the leaf whose change it is: its index in each list
    // (-1: not in that one), and whether it kept its place in the drawing order (only what
    // it draws changed).
    struct Change {
        Rect rect;
        int32_t before;
        int32_t now;
        bool inPlace = false;
    };

    // Fills `changed` (emptied first) with what may differ from `before` to `now`; false when
    // one of the changes is a leaf of unknown extent, so the whole picture must be drawn.
    // Keeps its working room between calls: no allocation once warm.
    bool compare(const std::vector<LeafRecord>& before, const std::vector<LeafRecord>& now,
                 std::vector<Change>& changed);
    // After compare: the index in `before` of the leaf at `now`'s index (-1: a new leaf).
    int32_t beforeOf(size_t nowIndex) const;

    // Room for lists of up to `leaves` leaves.
    void reserve(size_t leaves);

private:
    bool diffTails(const std::vector<LeafRecord>& before, const std::vector<LeafRecord>& now,
                   size_t from, std::vector<Change>& changed);

    size_t prefix_ = 0;  // leaves the same in both lists, up to where they part
    size_t nowCount_ = 0;

    std::vector<std::pair<const DisplayObject*, uint32_t>> byObject_;  // before's tail, sorted
    std::vector<int32_t> beforeIndex_;  // now's tail: the same leaf's index in before, or -1
    std::vector<uint8_t> matched_;      // before's tail: found in now
    std::vector<uint8_t> kept_;         // now's tail: in the longest ordered run
    std::vector<uint32_t> runEnds_;     // longest-run search: the smallest end of each length
    std::vector<int32_t> runPrev_;      // and each entry's predecessor in its run
    std::vector<uint32_t> common_;      // now's tail positions of the common leaves
};

}  // namespace rt
