#pragma once
// Device facts we can work out without asking the machine: an emulated device from its
// command-line description ("640x1136:iOS"), the manufacturer text of an OS, and window sizes that
// keep a screen's shape on the desktop.

#include <optional>
#include <string>
#include <string_view>

#include "runtime/Device.hpp"

namespace rt {

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

struct DeviceParse {
    std::optional<DeviceInfo> device;
    std::string error;  // for the user, when device is empty
};

// "<width>x<height>:<os>" with os one of iOS, Android, Windows, Linux (any case).
DeviceParse parseDevice(std::string_view given);

// "Apple iOS", "Google Android", "Microsoft Windows"; any other OS name stands for itself.
std::string manufacturerFor(std::string_view os);

// The language part of a locale name ("ja_JP.UTF-8" gives "ja"), or nothing for "C" and the
// like.
std::optional<std::string> languageOfLocale(std::string_view locale);

// The largest size of `shape`'s proportions inside `bounds`; exactly that shape when whole
// numbers allow it.
PixelSize fitShape(PixelSize shape, PixelSize bounds);
// The window when no device is emulated: the stage's 2:3 shape, as large as fits in 90% of
// the usable desktop.
PixelSize defaultWindowSize(PixelSize usableDesktop);
// An emulated device's screen in a window: its own size, scaled down to fit when needed.
PixelSize emulatedWindowSize(PixelSize screen, PixelSize usableDesktop);

}  // namespace rt
