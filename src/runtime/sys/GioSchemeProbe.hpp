#pragma once
// Asks GIO, as the desktop's own file managers and xdg-open do, which application opens a
// URL scheme (the "x-scheme-handler/<scheme>" associations of the mimeapps.list files and
// desktop-file caches). Only files are read: no process is started, so it is quick.

#include <optional>
#include <string>
#include <string_view>

#include "runtime/Browser.hpp"
#include "runtime/Log.hpp"

namespace rt {

class GioSchemeProbe : public SchemeProbe {
public:
    explicit GioSchemeProbe(Log& log) : log_(log) {}

    // Reads what the first question would (GIO's modules, the desktop files and their
    // caches), from any thread, before the game thread asks: a program that loads other
    // libraries meanwhile would otherwise keep the first question waiting for the loader.
    static void warmUp();

    bool canOpen(std::string_view scheme) override;
    // The desktop file id that would open the scheme.
    std::optional<std::string> handlerFor(std::string_view scheme) const;

private:
    Log& log_;
};

}  // namespace rt
