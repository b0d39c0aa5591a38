#pragma once
// Asks the desktop's handler registry whether some application opens a URL scheme, the way
// xdg-open would find it: the mimeapps.list files and the mimeinfo.cache files of the XDG
// directories, entry "x-scheme-handler/<scheme>", and the named .desktop file must exist.
// Only files are read: no process is started, so it is quick.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Browser.hpp"
#include "runtime/Log.hpp"

namespace rt {

struct XdgDirs {
    std::string configHome;
    std::vector<std::string> configDirs;
    std::string dataHome;
    std::vector<std::string> dataDirs;
    // Lower-case names from $XDG_CURRENT_DESKTOP, for "<desktop>-mimeapps.list".
    std::vector<std::string> desktops;

    // From the XDG variables, with the standard defaults for unset or relative ones.
    static XdgDirs fromEnvironment();
};

class XdgSchemeProbe : public SchemeProbe {
  public:
    XdgSchemeProbe(Log& log, XdgDirs dirs) : log_(log), dirs_(std::move(dirs)) {}
    explicit XdgSchemeProbe(Log& log) : XdgSchemeProbe(log, XdgDirs::fromEnvironment()) {}

    bool canOpen(std::string_view scheme) override;
    // The desktop file id that would open the scheme.
    std::optional<std::string> handlerFor(std::string_view scheme) const;

  private:
    std::vector<std::string> listFiles() const;
    std::vector<std::string> applicationDirs() const;
    bool installed(const std::string& desktopId) const;

    Log& log_;
    XdgDirs dirs_;
};

}  // namespace rt
