/*
 * Holds the rules about devices that need no system calls: reading a device given as text, naming
 * a manufacturer, cutting a locale down to its language, and choosing window sizes. Both window
 * functions first shrink the usable desktop to a share of itself and then leave the scaling to one
 * shared fitting routine. An unknown desktop size, with a side of zero or less, skips the fitting.
 */
#include "runtime/sys/DeviceFacts.hpp"

#include <algorithm>
#include <array>
#include <numeric>

namespace rt {

namespace {

constexpr int MAX_SIDE = 16384;
constexpr PixelSize STAGE_SHAPE = {640, 960};
// Leaves room for the window frame and the desktop's panels.
constexpr double DESKTOP_SHARE = 0.9;
// How much smaller than the best proportional fit an exact-shape size may be.
constexpr double EXACT_SHAPE_TOLERANCE = 0.02;

struct KnownOs {
    std::string_view name;
    std::string_view manufacturer;
};

// Matched without regard to case; the spelling here is the one a parsed device ends up with, so
// "ios" becomes "iOS".
constexpr std::array<KnownOs, 4> KNOWN_OS = {{
    {"iOS", "Apple iOS"},
    {"Android", "Google Android"},
    {"Windows", "Microsoft Windows"},
    {"Linux", "Linux"},
}};

char lower(char c) {
    // Changes ASCII letters only, so the result doesn't depend on the C locale.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lower(x) == lower(y); });
}

const KnownOs* findOs(std::string_view name) {
    auto found = std::find_if(KNOWN_OS.begin(), KNOWN_OS.end(),
                              [name](const KnownOs& os) { return equalsNoCase(os.name, name); });
    return found == KNOWN_OS.end() ? nullptr : &*found;
}

std::optional<int> parseSide(std::string_view digits) {
    // Five digits hold the largest allowed side and keep the sum below far from overflow. Leading
    // zeros count: "00640" is 640, but "000640" is refused.
    if (digits.empty() || digits.size() > 5) return std::nullopt;
    int value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > MAX_SIDE) return std::nullopt;
    return value;
}

DeviceParse parseError(std::string_view given, const std::string& why) {
    return {std::nullopt, "device \"" + std::string(given) + "\": " + why};
}

bool isValid(PixelSize size) {
    return size.width > 0 && size.height > 0;
}

PixelSize shareOf(PixelSize desktop) {
    // The casts round down: a 1920x1080 desktop leaves 1728x972.
    return {static_cast<int>(desktop.width * DESKTOP_SHARE),
            static_cast<int>(desktop.height * DESKTOP_SHARE)};
}

}  // namespace

DeviceParse parseDevice(std::string_view given) {
    const std::string format = "expected <width>x<height>:<os>, such as 640x1136:iOS";
    size_t colon = given.find(':');
    if (colon == std::string_view::npos) return parseError(given, format);
    std::string_view size = given.substr(0, colon);
    // Splits at the first cross. In "640x960x2" the height text is "960x2", which parseSide
    // refuses.
    size_t cross = size.find_first_of("xX");
    if (cross == std::string_view::npos) return parseError(given, format);
    auto width = parseSide(size.substr(0, cross));
    auto height = parseSide(size.substr(cross + 1));
    if (!width || !height) {
        return parseError(given, "width and height must be whole numbers from 1 to 16384");
    }
    const KnownOs* os = findOs(given.substr(colon + 1));
    if (os == nullptr) return parseError(given, "the OS must be iOS, Android, Windows or Linux");

    DeviceInfo device;
    device.screenWidth = *width;
    device.screenHeight = *height;
    device.os = std::string(os->name);
    device.manufacturer = std::string(os->manufacturer);
    return {device, ""};
}

std::string manufacturerFor(std::string_view os) {
    const KnownOs* known = findOs(os);
    // An OS outside the table serves as its own manufacturer, so the result is empty only for an
    // empty name.
    return std::string(known == nullptr ? os : known->manufacturer);
}

std::optional<std::string> languageOfLocale(std::string_view locale) {
    // Cuts off territory, encoding and modifier: "ja_JP.UTF-8" gives "ja". "C" and "POSIX" fail
    // the length test below.
    std::string_view language = locale.substr(0, locale.find_first_of("_.@-"));
    if (language.size() < 2 || language.size() > 3) return std::nullopt;
    std::string code;
    for (char c : language) {
        char l = lower(c);
        if (l < 'a' || l > 'z') return std::nullopt;
        code += l;
    }
    return code;
}

// Returns the largest size of about the given shape within the bounds, enlarging as well as
// shrinking. It prefers a whole multiple of the reduced shape and falls back to plain scaling when
// that would be too small.
PixelSize fitShape(PixelSize shape, PixelSize bounds) {
    // Also keeps zero out of the divisions below.
    if (!isValid(shape) || !isValid(bounds)) return shape;
    double scale = std::min(static_cast<double>(bounds.width) / shape.width,
                            static_cast<double>(bounds.height) / shape.height);
    // A very long, thin shape could round down to a side of 0, hence the minimum of 1.
    PixelSize proportional = {std::max(1, static_cast<int>(shape.width * scale)),
                              std::max(1, static_cast<int>(shape.height * scale))};
    // Rounding would otherwise leave the window a pixel off the shape, and the game would
    // see a different screen ratio.
    int divisor = std::gcd(shape.width, shape.height);
    PixelSize unit = {shape.width / divisor, shape.height / divisor};
    // For 640x960 in 1728x972 the unit is 2x3 and 324 steps fit, giving exactly 648x972.
    int steps = std::min(bounds.width / unit.width, bounds.height / unit.height);
    PixelSize exact = {unit.width * steps, unit.height * steps};
    // For 640x1136 in 1728x972 the unit is 40x71 and only 13 steps fit, so the exact width is 520.
    // Plain scaling gives 547, and 520 is below 98% of that, so the proportional size is used.
    bool closeEnough = exact.width >= proportional.width * (1.0 - EXACT_SHAPE_TOLERANCE);
    return steps >= 1 && closeEnough ? exact : proportional;
}

PixelSize defaultWindowSize(PixelSize usableDesktop) {
    if (!isValid(usableDesktop)) return STAGE_SHAPE;
    return fitShape(STAGE_SHAPE, shareOf(usableDesktop));
}

PixelSize emulatedWindowSize(PixelSize screen, PixelSize usableDesktop) {
    if (!isValid(usableDesktop)) return screen;
    PixelSize bounds = shareOf(usableDesktop);
    // A screen that fits keeps its exact size, so fitting from here only ever shrinks, unlike the
    // default window, which may grow past 640x960.
    if (screen.width <= bounds.width && screen.height <= bounds.height) return screen;
    return fitShape(screen, bounds);
}

}  // namespace rt
