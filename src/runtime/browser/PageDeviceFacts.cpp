/*
 * Works out the device facts from plain values, without asking the page.
 */
#include "runtime/browser/PageDevice.hpp"

#include <cctype>
#include <string>

namespace rt {

DeviceInfo deviceInfoOf(int pixelWidth, int pixelHeight, std::string_view userAgent,
                        std::string_view language) {
    DeviceInfo d;
    d.screenWidth = pixelWidth;
    d.screenHeight = pixelHeight;
    d.os = userAgent.find("Android") != std::string_view::npos ? "Android" : "Web";
    d.manufacturer = d.os;
    // "ja-JP" -> "ja"; anything that is no language code keeps the game's own.
    std::string code;
    for (char c : language) {
        if (c == '-' || c == '_') break;
        // Returning here keeps the default language; a ninth letter before any separator is
        // refused as well.
        if (!std::isalpha(static_cast<unsigned char>(c)) || code.size() >= 8) return d;
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // A single letter or an empty tag also keeps the default.
    if (code.size() >= 2) d.language = code;
    return d;
}

}  // namespace rt
