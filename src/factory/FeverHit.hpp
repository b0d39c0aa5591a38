#pragma once
// Whether one frame's stroke, the segment from the previous point Q to the current point P,
// knocks a fever grain: an end inside the grain's box, or the segment crossing one of its
// four edges. Everything is inclusive: touching an edge or a corner counts. Points are whole
// pixels; the products are formed without any 32-bit wrap.
#include <cstdint>

namespace FeverHit {

struct IntPoint {
    int64_t x = 0;
    int64_t y = 0;
};

// An axis-aligned box by its edges, left <= right and top <= bottom.
struct IntBox {
    int64_t left = 0;
    int64_t top = 0;
    int64_t right = 0;
    int64_t bottom = 0;
};

// The box of a grain standing at (x, y): 32 wide and 54 high, centred there.
IntBox grainBox(int64_t x, int64_t y);

// The bounding boxes of the segment and the box overlap (the cheap first test).
bool segmentNearBox(IntPoint q, IntPoint p, const IntBox& box);
// Segment QP crosses segment AB, touching included.
bool segmentsCross(IntPoint q, IntPoint p, IntPoint a, IntPoint b);
// P or Q inside the box, or QP crossing one of its edges.
bool strokeHits(IntPoint q, IntPoint p, const IntBox& box);

}  // namespace FeverHit
