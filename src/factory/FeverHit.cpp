#include "factory/FeverHit.hpp"

#include <algorithm>

namespace FeverHit {

namespace {

// Differences of 32-bit coordinates fit 33 bits; their products need up to 67.
__extension__ typedef __int128 Wide;

int sign(Wide v) {
    return (v > 0) - (v < 0);
}

// cross(b - a, c - a)
int turn(IntPoint a, IntPoint b, IntPoint c) {
    Wide ux = b.x - a.x, uy = b.y - a.y;
    Wide vx = c.x - a.x, vy = c.y - a.y;
    return sign(ux * vy - uy * vx);
}

bool inside(IntPoint p, const IntBox& box) {
    return p.x >= box.left && p.x <= box.right && p.y >= box.top && p.y <= box.bottom;
}

}  // namespace

IntBox grainBox(int64_t x, int64_t y) {
    return {x - 16, y - 27, x + 16, y + 27};
}

bool segmentNearBox(IntPoint q, IntPoint p, const IntBox& box) {
    return std::min(q.x, p.x) <= box.right && std::max(q.x, p.x) >= box.left &&
           std::min(q.y, p.y) <= box.bottom && std::max(q.y, p.y) >= box.top;
}

bool segmentsCross(IntPoint q, IntPoint p, IntPoint a, IntPoint b) {
    // Both products <= 0: each segment's ends lie on opposite sides of the other's line, or on it.
    return turn(a, b, p) * turn(a, b, q) <= 0 && turn(p, q, a) * turn(p, q, b) <= 0;
}

bool strokeHits(IntPoint q, IntPoint p, const IntBox& box) {
    if (inside(p, box) || inside(q, box)) return true;
    const IntPoint corners[] = {
        {box.left, box.top}, {box.right, box.top}, {box.right, box.bottom}, {box.left, box.bottom}};
    for (int i = 0; i < 4; ++i) {
        if (segmentsCross(q, p, corners[i], corners[(i + 1) % 4])) return true;
    }
    return false;
}

}  // namespace FeverHit
