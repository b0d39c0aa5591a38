#pragma once
// The device as the game sees it in a browser: the page's size in device pixels at start
// (its shape picks the layout, as a phone's screen does), the system from the user agent and
// the page's language. Never "iOS": push registration takes the path of other systems.

#include <string_view>

#include "runtime/Device.hpp"

namespace rt {

DeviceInfo pageDeviceInfo(int pixelWidth, int pixelHeight);
// The facts from the user agent and the language tag ("ja-JP"), for tests.
DeviceInfo deviceInfoOf(int pixelWidth, int pixelHeight, std::string_view userAgent,
                        std::string_view language);

}  // namespace rt
