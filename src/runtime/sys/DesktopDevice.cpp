/*
 * Gathers the device description of the running desktop. The language comes from SDL's preferred
 * locales, then from the environment, then from a fixed default. The OS name comes from SDL and
 * decides the manufacturer, and the screen size is that of the default window, not of the monitor.
 */
#include "runtime/sys/DesktopDevice.hpp"

#include <SDL.h>

#include <array>
#include <cstdlib>
#include <optional>

namespace rt {

namespace {

constexpr const char* DEFAULT_LANGUAGE = "ja";
// The variables a POSIX program takes its messages' language from, strongest first.
constexpr std::array<const char*, 3> LOCALE_VARIABLES = {"LC_ALL", "LC_MESSAGES", "LANG"};

std::optional<std::string> sdlLanguage() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (locales == nullptr) return std::nullopt;
    std::optional<std::string> language;
    // SDL ends the list with an entry whose language is null. The loop stops at the first locale
    // that yields a usable code, which is held as a string of its own before the list is freed.
    for (SDL_Locale* locale = locales; locale->language != nullptr && !language; ++locale) {
        language = languageOfLocale(locale->language);
    }
    SDL_free(locales);
    return language;
}

std::optional<std::string> environmentLanguage() {
    for (const char* variable : LOCALE_VARIABLES) {
        const char* value = std::getenv(variable);
        // An empty variable counts as unset. With LC_ALL=C and LANG=en_US.UTF-8, though, LC_ALL
        // decides, and the caller falls back to "ja".
        if (value == nullptr || *value == '\0') continue;
        // A set but unusable value ("C") ends the search, as it does for setlocale().
        return languageOfLocale(value);
    }
    return std::nullopt;
}

}  // namespace

std::string desktopOsName() {
    const char* platform = SDL_GetPlatform();
    return platform != nullptr && *platform != '\0' ? platform : "Linux";
}

std::string desktopLanguage() {
    if (auto language = sdlLanguage()) return *language;
    return environmentLanguage().value_or(DEFAULT_LANGUAGE);
}

DeviceInfo desktopDeviceInfo(PixelSize usableDesktop) {
    DeviceInfo device;
    PixelSize window = defaultWindowSize(usableDesktop);
    device.screenWidth = window.width;
    device.screenHeight = window.height;
    device.os = desktopOsName();
    // Needs the OS name set just above.
    device.manufacturer = manufacturerFor(device.os);
    device.language = desktopLanguage();
    return device;
}

}  // namespace rt
