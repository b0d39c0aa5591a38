#pragma once
// The system browser through SDL_OpenURL, which starts the desktop's opener directly, with no
// shell in between. Only http and https addresses get that far.

#include "runtime/Browser.hpp"
#include "runtime/Log.hpp"

namespace rt {

class SdlBrowser : public Browser {
public:
    explicit SdlBrowser(Log& log) : log_(log) {}
    bool open(std::string_view url) override;

private:
    Log& log_;
};

}  // namespace rt
