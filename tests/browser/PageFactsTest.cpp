// Where a frame's changed regions land on the page's canvas, and the device a page reports.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "runtime/browser/PageDevice.hpp"
#include "runtime/browser/RegionMap.hpp"

namespace {

// The frame pixel a canvas pixel shows when the whole frame is drawn scaled by nearest pixels.
int wholeFrameSource(int canvasPixel, double origin, double scale) {
    return static_cast<int>(std::floor((canvasPixel + 0.5 - origin) / scale));
}

// Shapes of real pages: a phone at 3x, a desktop window, a landscape page with side bands.
struct Scale {
    double origin;
    double scale;
    int canvas;
};

TEST(RegionMap, ARegionCoversEveryCanvasPixelTheWholeFrameWouldTakeFromItAndNoOther) {
    std::mt19937 random(7);
    for (Scale s : {Scale{0, 1170.0 / 640, 1170}, Scale{0, 1.0, 640}, Scale{0, 0.75, 480},
                    Scale{213.5, 1.3125, 1266}}) {
        for (int i = 0; i < 500; ++i) {
            int from = static_cast<int>(random() % 640);
            int length = 1 + static_cast<int>(random() % (640 - from));
            rt::RegionPlace at = rt::placeRegion({double(from), 0, double(length), 10},
                                                 {s.origin, 0}, s.scale, s.canvas, 4000);
            for (int x = 0; x < s.canvas; ++x) {
                int src = wholeFrameSource(x, s.origin, s.scale);
                bool inside = x >= at.dx && x < at.dx + at.dw;
                // The region's own pixels are all drawn again...
                if (src >= from && src < from + length) {
                    ASSERT_TRUE(inside) << "canvas " << x << " scale " << s.scale;
                }
                // ...and what it draws besides samples the same frame pixels as a whole copy.
                if (inside) {
                    double sampled = at.sx + (x - at.dx + 0.5) * at.sw / at.dw;
                    ASSERT_EQ(static_cast<int>(std::floor(sampled + 1e-9)), src)
                        << "canvas " << x << " scale " << s.scale;
                }
            }
        }
    }
}

TEST(RegionMap, WhatLiesOffTheCanvasIsCutOrLeftOut) {
    rt::RegionPlace cut = rt::placeRegion({-10, -10, 30, 30}, {0, 0}, 2, 100, 100);
    EXPECT_EQ(cut.dx, 0);
    EXPECT_EQ(cut.dy, 0);
    EXPECT_EQ(cut.dw, 40);
    EXPECT_DOUBLE_EQ(cut.sx, 0);
    EXPECT_DOUBLE_EQ(cut.sw, 20);
    rt::RegionPlace beyond = rt::placeRegion({60, 0, 10, 10}, {0, 0}, 2, 100, 100);
    EXPECT_EQ(beyond.dw, 0);
    EXPECT_EQ(rt::placeRegion({0, 0, 10, 10}, {0, 0}, 0, 100, 100).dw, 0);
}

struct DeviceCase {
    const char* userAgent;
    const char* language;
    const char* os;
    const char* gameLanguage;
};

TEST(PageDevice, TheSystemAndLanguageOfThePageButNeverIos) {
    const DeviceCase cases[] = {
        {"Mozilla/5.0 (Linux; Android 14; Pixel 8) Chrome/120", "ja-JP", "Android", "ja"},
        {"Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) Safari", "en-US", "Web", "en"},
        {"Mozilla/5.0 (Windows NT 10.0; Win64; x64) Chrome/120", "fr", "Web", "fr"},
        {"Mozilla/5.0 (X11; Linux x86_64)", "", "Web", "ja"},
        {"Mozilla/5.0 (X11; Linux x86_64)", "1234", "Web", "ja"},
    };
    for (const DeviceCase& c : cases) {
        rt::DeviceInfo d = rt::deviceInfoOf(1170, 2532, c.userAgent, c.language);
        EXPECT_EQ(d.os, c.os) << c.userAgent;
        EXPECT_EQ(d.manufacturer, c.os) << c.userAgent;
        EXPECT_EQ(d.language, c.gameLanguage) << c.language;
        EXPECT_EQ(d.screenWidth, 1170);
        EXPECT_EQ(d.screenHeight, 2532);
    }
}

}  // namespace
