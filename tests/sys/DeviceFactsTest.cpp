/*
 * Checks how the device the game believes it runs on is worked out, either from a
 * "WIDTHxHEIGHT:OS" text or from the real desktop. Parsing, the maker's name, the language of a
 * locale and the window sizes are each tested as plain functions through tables of cases. The last
 * test then checks that desktopDeviceInfo() puts the same pieces together, with the locale taken
 * from environment variables that the test sets.
 */
#include "runtime/sys/DeviceFacts.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScopedEnv.hpp"
#include "runtime/sys/DesktopDevice.hpp"

namespace {

// System names and the x between the sizes are accepted in either case, but the stored name has
// one fixed spelling: "IOS" becomes "iOS". Both sides may run from 1 to 16384.
TEST(DeviceFactsTest, ParsesDevices) {
    struct Case {
        std::string given;
        int width;
        int height;
        std::string os;
        std::string manufacturer;
    };
    const std::vector<Case> cases = {
        {"640x1136:iOS", 640, 1136, "iOS", "Apple iOS"},
        {"1080x1920:Android", 1080, 1920, "Android", "Google Android"},
        {"1536x2048:iOS", 1536, 2048, "iOS", "Apple iOS"},
        {"1280x720:Windows", 1280, 720, "Windows", "Microsoft Windows"},
        {"800X600:linux", 800, 600, "Linux", "Linux"},
        {"1x16384:IOS", 1, 16384, "iOS", "Apple iOS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        rt::DeviceParse parsed = rt::parseDevice(c.given);
        ASSERT_TRUE(parsed.device.has_value()) << parsed.error;
        EXPECT_EQ(parsed.device->screenWidth, c.width);
        EXPECT_EQ(parsed.device->screenHeight, c.height);
        EXPECT_EQ(parsed.device->os, c.os);
        EXPECT_EQ(parsed.device->manufacturer, c.manufacturer);
        // The game tells iOS and Windows apart by these words in the texts.
        EXPECT_NE(parsed.device->manufacturer.find(c.os), std::string::npos);
    }
}

// The whole text must match, so stray blanks, a third size or a second system are refused. 16385
// is one past the limit, and 99999999999 does not fit in 32 bits, so it must be refused rather
// than wrap round to some accepted size.
TEST(DeviceFactsTest, RefusesMalformedSpecsWithAMessage) {
    const std::vector<std::string> bad = {
        "",
        "640x1136",
        "640x1136:",
        "640:iOS",
        "x1136:iOS",
        "640x:iOS",
        "0x960:iOS",
        "-640x960:iOS",
        "640x960:Symbian",
        "16385x960:iOS",
        "99999999999x960:iOS",
        "640x960x2:iOS",
        " 640x960:iOS",
        "640x960:iOS ",
        "640 x 960:iOS",
        "6a0x960:iOS",
        "640x960:iOS:Android",
    };
    for (const std::string& given : bad) {
        rt::DeviceParse parsed = rt::parseDevice(given);
        EXPECT_FALSE(parsed.device.has_value()) << given;
        // The message quotes the input exactly as given; for an empty one it must contain a bare
        // pair of quotes.
        EXPECT_NE(parsed.error.find("\"" + given + "\""), std::string::npos) << parsed.error;
    }
}

TEST(DeviceFactsTest, ManufacturerOfOtherSystemsIsTheirName) {
    EXPECT_EQ(rt::manufacturerFor("Mac OS X"), "Mac OS X");
    EXPECT_EQ(rt::manufacturerFor("windows"), "Microsoft Windows");
}

// The language is the part before any "_", "." or "@", in lower case. "C" and "POSIX" name no
// language, and "j1" fails because of its digit.
TEST(DeviceFactsTest, LanguageOfLocale) {
    struct Case {
        std::string locale;
        std::optional<std::string> language;
    };
    const std::vector<Case> cases = {
        {"ja_JP.UTF-8", "ja"},
        {"en_US", "en"},
        {"fil_PH", "fil"},
        {"de", "de"},
        {"EN", "en"},
        {"sr@latin", "sr"},
        {"C", std::nullopt},
        {"C.UTF-8", std::nullopt},
        {"POSIX", std::nullopt},
        {"", std::nullopt},
        {"j1", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(rt::languageOfLocale(c.locale), c.language) << c.locale;
}

// The window takes at most nine tenths of each side. For 1366x768 the height may be 691, and the
// largest multiple of 3 within that is 690, which gives 460x690. On the upright 1080x1920 desktop
// the width is the limit: 972, hence 1458. A desktop size with a zero or negative side falls back
// to 640x960.
TEST(DeviceFactsTest, DefaultWindowIsTheLargestExactTwoByThreeThatFits) {
    struct Case {
        rt::PixelSize desktop;
        rt::PixelSize window;
    };
    const std::vector<Case> cases = {
        {{1920, 1080}, {648, 972}},  {{1366, 768}, {460, 690}}, {{3840, 2160}, {1296, 1944}},
        {{1080, 1920}, {972, 1458}}, {{0, 0}, {640, 960}},      {{-5, 900}, {640, 960}},
    };
    for (const Case& c : cases) {
        rt::PixelSize window = rt::defaultWindowSize(c.desktop);
        EXPECT_EQ(window, c.window) << c.desktop.width << "x" << c.desktop.height << " gave "
                                    << window.width << "x" << window.height;
        // Cross-multiplying tests the 2:3 shape in whole numbers, with no rounding to hide an
        // error.
        EXPECT_EQ(window.width * 3, window.height * 2);
    }
}

// A screen that fits in nine tenths of the desktop keeps its size. Otherwise 1080x1920, which is
// 9:16, has 972 rows to fit in: 60 whole steps of 16 give 540x960. For 640x1136, 13 steps of 71
// would reach only 923 rows, so 972 is used and the width is cut to 547.
TEST(DeviceFactsTest, EmulatedWindowShrinksOnlyWhenItMust) {
    struct Case {
        rt::PixelSize screen;
        rt::PixelSize desktop;
        rt::PixelSize window;
    };
    const std::vector<Case> cases = {
        {{1280, 720}, {1920, 1080}, {1280, 720}},
        {{1536, 2048}, {1920, 1080}, {729, 972}},
        {{1080, 1920}, {1920, 1080}, {540, 960}},
        // 40:71 in whole steps would lose too much; the proportional fit is taken.
        {{640, 1136}, {1920, 1080}, {547, 972}},
        {{640, 1136}, {0, 0}, {640, 1136}},
    };
    for (const Case& c : cases) {
        rt::PixelSize window = rt::emulatedWindowSize(c.screen, c.desktop);
        EXPECT_EQ(window, c.window) << c.screen.width << "x" << c.screen.height << " gave "
                                    << window.width << "x" << window.height;
    }
}

TEST(DeviceFactsTest, DesktopFactsComeFromSdlAndTheLocale) {
    systest::ScopedEnv env;
    // These variables take precedence over LANG, so one left over from the tester's own session
    // would decide the language instead.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) env.set(name, std::nullopt);
    env.set("LANG", "fr_FR.UTF-8");

    rt::DeviceInfo device = rt::desktopDeviceInfo({1920, 1080});
    EXPECT_EQ(device.screenWidth, 648);
    EXPECT_EQ(device.screenHeight, 972);
    EXPECT_EQ(device.os, rt::desktopOsName());
    EXPECT_EQ(device.manufacturer, rt::manufacturerFor(device.os));
    EXPECT_EQ(device.language, "fr");

    // "C" names no language, so the desktop's answer falls back to "ja".
    env.set("LANG", "C");
    EXPECT_EQ(rt::desktopLanguage(), "ja");
}

}  // namespace
