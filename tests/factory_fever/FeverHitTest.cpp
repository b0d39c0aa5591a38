/*
 * Runs a table of strokes, each a segment from q to p, against one grain's box and compares the
 * verdict with the expected one. The verdict joins two tests: segmentNearBox comes first, and
 * strokeHits is asked only about strokes it lets through. Each stroke is tried in both directions.
 */
#include "factory/FeverHit.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

using FeverHit::IntPoint;

struct StrokeCase {
    const char* what;
    IntPoint q;
    IntPoint p;
    bool hit;
};

// BIG fits in 32 bits, yet the long strokes span 4000000000 across. From (-BIG, 195) to (BIG, 60)
// the line passes the grain at y 127.5, half a pixel outside the box's edge at 127; starting at
// 194 it passes just under 127 and hits, so coarse rounding would fail one of the two.
constexpr int64_t BIG = 2000000000;
constexpr int64_t I32_MIN = std::numeric_limits<int32_t>::min();
constexpr int64_t I32_MAX = std::numeric_limits<int32_t>::max();

// A grain standing at (100, 100): its box runs from (84, 73) to (116, 127).
const StrokeCase CASES[] = {
    {"a point tap on the grain", {100, 100}, {100, 100}, true},
    {"a point tap beside it", {80, 100}, {80, 100}, false},
    {"a swipe through it with both ends outside", {50, 100}, {150, 100}, true},
    {"a diagonal swipe through it", {70, 60}, {130, 140}, true},
    {"a swipe past its corner, boxes overlapping", {60, 90}, {90, 60}, false},
    {"a swipe ending on its top edge", {100, 50}, {100, 73}, true},
    {"a swipe ending a pixel above it", {100, 50}, {100, 72}, false},
    {"a swipe touching only its corner", {74, 83}, {94, 63}, true},
    {"a swipe along the line of its left edge, short of it", {84, 20}, {84, 60}, false},
    {"a swipe along its left edge", {84, 20}, {84, 80}, true},
    {"a long swipe just clearing its lower corner", {-BIG, 195}, {BIG, 60}, false},
    {"a long swipe just catching it", {-BIG, 194}, {BIG, 60}, true},
    {"a swipe across all of the 32-bit plane, missing",
     {I32_MAX, I32_MIN},
     {I32_MIN, I32_MAX},
     false},
    {"a swipe across all of the 32-bit plane, through it",
     {I32_MIN, I32_MIN},
     {I32_MAX, I32_MAX},
     true},
};

}  // namespace

TEST(FeverHit, StrokesAgainstAGrainsBox) {
    const FeverHit::IntBox box = FeverHit::grainBox(100, 100);
    for (const StrokeCase& c : CASES) {
        bool hit = FeverHit::segmentNearBox(c.q, c.p, box) && FeverHit::strokeHits(c.q, c.p, box);
        EXPECT_EQ(hit, c.hit) << c.what;
        // The stroke's direction does not matter.
        bool back = FeverHit::segmentNearBox(c.p, c.q, box) && FeverHit::strokeHits(c.p, c.q, box);
        EXPECT_EQ(back, c.hit) << c.what << ", backwards";
    }
}
