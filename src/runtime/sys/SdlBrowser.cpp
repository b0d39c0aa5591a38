/*
 * Hands SDL the address browserAddress() returns, not the caller's own text.
 */
#include "runtime/sys/SdlBrowser.hpp"

#include <SDL.h>

#include <string>

#include "runtime/net/WebAddress.hpp"

namespace rt {

bool SdlBrowser::open(std::string_view url) {
    std::optional<std::string> address = browserAddress(url, log_);
    if (!address) return false;
    // Zero means the opener was launched, not that a page loaded.
    if (SDL_OpenURL(address->c_str()) != 0) {
        log_.warn("browser: could not open " + addressForLog(url) + ": " + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace rt
