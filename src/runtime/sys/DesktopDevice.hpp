#pragma once
// The facts of the desktop we run on, asked of SDL and the environment.

#include <string>

#include "runtime/Device.hpp"
#include "runtime/sys/DeviceFacts.hpp"

namespace rt {

// The OS name SDL reports ("Linux", "Windows", ...).
std::string desktopOsName();
// The user's preferred language code ("ja", "en"); "ja" when nothing usable is set.
std::string desktopLanguage();
// This machine as the game sees it: the screen is the default window fitted to the usable
// desktop (pass {0, 0} when that is unknown).
DeviceInfo desktopDeviceInfo(PixelSize usableDesktop);

}  // namespace rt
