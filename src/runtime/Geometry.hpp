#pragma once
// Small value types shared by the display tree, the renderer and the backends.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace rt {

struct Point {
    double x = 0;
    double y = 0;
};

struct Rect {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;

    bool empty() const { return w <= 0 || h <= 0; }
    bool contains(Point p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
    // Whether all of `o` lies inside (an empty rectangle holds nothing larger than itself).
    bool holds(const Rect& o) const {
        return x <= o.x && y <= o.y && x + w >= o.x + o.w && y + h >= o.y + o.h;
    }
    bool intersects(const Rect& o) const {
        return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
    // Smallest rectangle holding both; an empty rectangle adds nothing.
    Rect united(const Rect& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        double l = std::min(x, o.x), t = std::min(y, o.y);
        double r = std::max(x + w, o.x + o.w), b = std::max(y + h, o.y + o.h);
        return {l, t, r - l, b - t};
    }
    // The overlap of both; empty (zero size) when they do not meet.
    Rect intersected(const Rect& o) const {
        double l = std::max(x, o.x), t = std::max(y, o.y);
        double r = std::min(x + w, o.x + o.w), b = std::min(y + h, o.y + o.h);
        if (r <= l || b <= t) return {l, t, 0, 0};
        return {l, t, r - l, b - t};
    }
};

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

    // this * o: first o, then this.
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }

    // Inverse, or identity-with-no-area when the transform is degenerate (scale 0).
    bool invert(Affine& out) const {
        double det = a * d - b * c;
        if (det == 0 || !std::isfinite(det)) return false;
        double id = 1.0 / det;
        out = {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
        return true;
    }

    // Axis-aligned bounds of a transformed rectangle.
    Rect mapRect(const Rect& r) const {
        Point p[4] = {apply({r.x, r.y}), apply({r.x + r.w, r.y}), apply({r.x, r.y + r.h}),
                      apply({r.x + r.w, r.y + r.h})};
        double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
        for (const Point& q : p) {
            l = std::min(l, q.x);
            t = std::min(t, q.y);
            rr = std::max(rr, q.x);
            bb = std::max(bb, q.y);
        }
        return {l, t, rr - l, bb - t};
    }

    // Position, then rotation (degrees, clockwise on screen), then scale: Flash's order.
    static Affine compose(double x, double y, double scaleX, double scaleY, double rotationDeg) {
        Affine m;
        if (rotationDeg == 0) {
            m.a = scaleX;
            m.d = scaleY;
        } else {
            double r = rotationDeg * (3.14159265358979323846 / 180.0);
            double cs = std::cos(r), sn = std::sin(r);
            m.a = cs * scaleX;
            m.b = sn * scaleX;
            m.c = -sn * scaleY;
            m.d = cs * scaleY;
        }
        m.tx = x;
        m.ty = y;
        return m;
    }
};

// A colour with components in 0..1. As a multiplier, {1,1,1,1} leaves a colour unchanged.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    bool operator==(const Color&) const = default;

    // From 0xRRGGBB.
    static Color rgb(uint32_t hex, float alpha = 1) {
        return {((hex >> 16) & 0xFF) / 255.0f, ((hex >> 8) & 0xFF) / 255.0f, (hex & 0xFF) / 255.0f,
                alpha};
    }
};

}  // namespace rt
