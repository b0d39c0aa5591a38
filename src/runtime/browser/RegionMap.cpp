/*
 * Maps a region one axis at a time: out to whole canvas pixels, clipped to the canvas, then back
 * to frame units.
 */
#include "runtime/browser/RegionMap.hpp"

#include <algorithm>
#include <cmath>

namespace rt {

RegionPlace placeRegion(const Rect& region, Point origin, double scale, int canvasW, int canvasH) {
    RegionPlace out;
    // Written this way round so that NaN is refused too.
    if (!(scale > 0)) return out;
    auto side = [&](double from, double length, double at, int limit, int& d, int& dl, double& s,
                    double& sl) {
        double first = std::floor(at + from * scale);
        double last = std::ceil(at + (from + length) * scale);
        first = std::max(first, 0.0);
        last = std::min(last, static_cast<double>(limit));
        if (!(last > first)) return false;
        d = static_cast<int>(first);
        dl = static_cast<int>(last - first);
        // Taken from the rounded pixels, not the region. From 3, length 4, scale 1.5, origin 0:
        // pixels 4 to 11, so s is 2.67 and sl 4.67.
        s = (first - at) / scale;
        sl = (last - first) / scale;
        return true;
    };
    if (!side(region.x, region.w, origin.x, canvasW, out.dx, out.dw, out.sx, out.sw) ||
        !side(region.y, region.h, origin.y, canvasH, out.dy, out.dh, out.sy, out.sh))
        return RegionPlace{};
    return out;
}

}  // namespace rt
