/*
 * Works out the folder for save files as text only; nothing is created or checked on disk. An
 * absolute XDG_DATA_HOME wins, then an absolute HOME, then the user database, and an empty result
 * means none of them helped.
 */
#include "runtime/store/SaveDir.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <vector>

namespace rt {

namespace {

constexpr std::string_view APP_FOLDER = "morunda";

bool isAbsolute(const char* path) {
    return path && path[0] == '/';
}

// The home folder from the user database, for a session without HOME.
std::string passwordHome() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return "";
    // The entry's strings point into the local buffer, so the path must leave as a std::string
    // copy.
    return isAbsolute(found->pw_dir) ? found->pw_dir : "";
}

}  // namespace

std::string saveDirFrom(const char* xdgDataHome, const char* home) {
    // "/data" gives "/data/morunda", while a home of "/home/u" gives
    // "/home/u/.local/share/morunda".
    if (isAbsolute(xdgDataHome)) return std::string(xdgDataHome) + "/" + std::string(APP_FOLDER);
    std::string base = isAbsolute(home) ? std::string(home) : passwordHome();
    if (base.empty()) return "";
    return base + "/.local/share/" + std::string(APP_FOLDER);
}

std::string defaultSaveDir() {
    return saveDirFrom(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

}  // namespace rt
