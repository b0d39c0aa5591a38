#pragma once
// Where a region of the frame (the visible area drawn one stage unit a pixel) lands on the
// page's canvas: whole canvas pixels covering it, and the part of the frame that those pixels
// sample when the whole frame is scaled onto the canvas by nearest pixels. Copying regions so
// gives the pixels a copy of the whole frame gives.

#include "runtime/Geometry.hpp"

namespace rt {

struct RegionPlace {
    // Canvas pixels; empty (w or h 0) when the region is off the canvas.
    int dx = 0, dy = 0, dw = 0, dh = 0;
    // Frame pixels, fractional.
    double sx = 0, sy = 0, sw = 0, sh = 0;
};

// `origin`: the canvas pixel of frame pixel (0, 0); `scale`: canvas pixels per frame pixel.
RegionPlace placeRegion(const Rect& region, Point origin, double scale, int canvasW, int canvasH);

}  // namespace rt
