#pragma once
// Facts about the device the game runs on.

#include <string>

namespace rt {

struct DeviceInfo {
    int screenWidth = 640;  // pixels
    int screenHeight = 960;
    std::string os = "Linux";  // "iOS", "Android", "Windows", "Linux", ...
    std::string manufacturer = "Linux";
    std::string language = "ja";
};

}  // namespace rt
