/*
 * Turns a scheme into a registry key and searches the association files for an installed
 * application. XdgDirs holds the folders to search; listFiles() and applicationDirs() turn them
 * into paths in order of precedence, and readAssociations() collects what one file says about the
 * key. handlerFor() then tries defaults, added associations and caches in that order, and
 * canOpen() only logs and reports whether it found one. Nothing read is kept, so each question
 * sees the files as they are at that moment.
 */
#include "runtime/sys/XdgSchemeProbe.hpp"

#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <utility>

#include "runtime/net/WebAddress.hpp"
#include "runtime/sys/SchemeName.hpp"

namespace rt {

namespace {

// Real lists are a few kilobytes; a huge one is not worth reading to the end.
constexpr size_t MAX_LIST_BYTES = size_t{1} << 20;

// What one file says about one key, in file order. The ids are still raw text here: installed()
// checks them before one is used.
struct Associations {
    std::vector<std::string> defaults;
    std::vector<std::string> added;
    std::vector<std::string> removed;
};

using Section = std::vector<std::string> Associations::*;

// Cache entries land among the added ones, so one reader serves both mimeapps.list and
// mimeinfo.cache.
constexpr std::array<std::pair<std::string_view, Section>, 4> SECTIONS = {{
    {"[Default Applications]", &Associations::defaults},
    {"[Added Associations]", &Associations::added},
    {"[MIME Cache]", &Associations::added},
    {"[Removed Associations]", &Associations::removed},
}};

std::string_view trim(std::string_view text) {
    // The carriage return is cut too, so headers and keys still match in a file with CR LF line
    // ends.
    size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string_view::npos) return {};
    size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

// Parts are trimmed and empty ones dropped: "a.desktop; ;b.desktop;" split at ';' gives two ids.
// Callers rely on this when they take front() of a part.
std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    while (!text.empty()) {
        size_t end = text.find(separator);
        std::string_view part = trim(text.substr(0, end));
        if (!part.empty()) parts.emplace_back(part);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return parts;
}

// The result points into `found`, so it holds only while that object stays in place.
std::vector<std::string>* sectionIn(Associations& found, std::string_view header) {
    for (const auto& [name, section] : SECTIONS) {
        if (header == name) return &(found.*section);
    }
    return nullptr;  // a section we do not read
}

// The desktop ids one file lists for `key`, by section; a missing file lists none.
Associations readAssociations(const std::string& path, std::string_view key) {
    Associations found;
    std::ifstream in(path);
    std::vector<std::string>* section = nullptr;
    size_t bytes = 0;
    // The size is checked between lines, so an entry is never cut in half.
    for (std::string line; bytes < MAX_LIST_BYTES && std::getline(in, line);) {
        bytes += line.size() + 1;
        std::string_view text = trim(line);
        if (text.empty() || text.front() == '#') continue;
        if (text.front() == '[') {
            // An unread section gives null here, which makes the loop skip its entries until the
            // next header.
            section = sectionIn(found, text);
            continue;
        }
        size_t equals = text.find('=');
        if (section == nullptr || equals == std::string_view::npos) continue;
        if (trim(text.substr(0, equals)) != key) continue;
        // A key that appears twice adds to its list rather than replacing it.
        for (std::string& id : split(text.substr(equals + 1), ';')) section->push_back(id);
    }
    return found;
}

// A plain file name: a list must not send us looking elsewhere on the disk.
bool isDesktopId(const std::string& id) {
    constexpr std::string_view SUFFIX = ".desktop";
    // The size test refuses a bare ".desktop" and keeps the subtraction below from wrapping
    // around.
    if (id.size() <= SUFFIX.size() || id.front() == '.') return false;
    if (id.find('/') != std::string::npos) return false;
    return id.compare(id.size() - SUFFIX.size(), SUFFIX.size(), SUFFIX) == 0;
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// The XDG rules: relative entries are ignored, and nothing usable means the default.
std::string absoluteOr(const std::string& value, std::string fallback) {
    return !value.empty() && value.front() == '/' ? value : std::move(fallback);
}

// "/opt/xdg:rel" gives just "/opt/xdg"; "rel" alone leaves nothing, so the fallback is used.
std::vector<std::string> absoluteListOr(const std::string& value,
                                        std::vector<std::string> fallback) {
    std::vector<std::string> dirs;
    for (std::string& dir : split(value, ':')) {
        if (dir.front() == '/') dirs.push_back(std::move(dir));
    }
    return dirs.empty() ? std::move(fallback) : dirs;
}

// The order is kept, as it decides which desktop's list is read first: "ubuntu:GNOME" gives
// "ubuntu", then "gnome". A name with a slash is dropped because listFiles() makes a file name of
// it.
std::vector<std::string> desktopNames(const std::string& value) {
    std::vector<std::string> names;
    for (std::string& name : split(value, ':')) {
        // tolower() is undefined for negative values, which a plain char above 127 may have.
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name.find('/') == std::string::npos) names.push_back(std::move(name));
    }
    return names;
}

}  // namespace

XdgDirs XdgDirs::fromEnvironment() {
    // Without an absolute HOME, a home folder stays empty unless its own variable is set, and the
    // path builders below then skip it.
    std::string home = absoluteOr(environment("HOME"), "");
    XdgDirs dirs;
    dirs.configHome =
        absoluteOr(environment("XDG_CONFIG_HOME"), home.empty() ? "" : home + "/.config");
    dirs.dataHome =
        absoluteOr(environment("XDG_DATA_HOME"), home.empty() ? "" : home + "/.local/share");
    dirs.configDirs = absoluteListOr(environment("XDG_CONFIG_DIRS"), {"/etc/xdg"});
    dirs.dataDirs =
        absoluteListOr(environment("XDG_DATA_DIRS"), {"/usr/local/share", "/usr/share"});
    dirs.desktops = desktopNames(environment("XDG_CURRENT_DESKTOP"));
    return dirs;
}

bool XdgSchemeProbe::canOpen(std::string_view scheme) {
    auto name = schemeName(scheme);
    if (!name) {
        log_.warn("schemes: not a URL scheme: " + addressForLog(scheme));
        return false;
    }
    auto handler = handlerFor(*name);
    log_.debug("schemes: " + *name + " -> " + handler.value_or("no handler"));
    return handler.has_value();
}

std::optional<std::string> XdgSchemeProbe::handlerFor(std::string_view scheme) const {
    auto name = schemeName(scheme);
    if (!name) return std::nullopt;
    std::string key = "x-scheme-handler/" + *name;

    // Everything is read before choosing, because a default in the last file beats an added
    // association in the first.
    std::vector<Associations> lists;
    for (const std::string& path : listFiles()) lists.push_back(readAssociations(path, key));
    // A default wins wherever it is set, as long as its application is there.
    for (const Associations& list : lists) {
        for (const std::string& id : list.defaults) {
            if (installed(id)) return id;
        }
    }
    // A removal hides the association from the files after it, the caches included.
    std::set<std::string> removed;
    // `removed` is captured by reference, so each call sees the removals gathered up to then.
    auto usable = [&](const std::string& id) { return removed.count(id) == 0 && installed(id); };
    for (const Associations& list : lists) {
        for (const std::string& id : list.added) {
            if (usable(id)) return id;
        }
        // This comes after the file's own additions, so an id that one file both adds and removes
        // can still be chosen from it.
        removed.insert(list.removed.begin(), list.removed.end());
    }
    // The caches are the last resort, and the search stops at the first usable id without opening
    // the later ones.
    for (const std::string& dir : applicationDirs()) {
        for (const std::string& id : readAssociations(dir + "/mimeinfo.cache", key).added) {
            if (usable(id)) return id;
        }
    }
    return std::nullopt;
}

// Highest precedence first.
std::vector<std::string> XdgSchemeProbe::listFiles() const {
    std::vector<std::string> configRoots = {dirs_.configHome};
    configRoots.insert(configRoots.end(), dirs_.configDirs.begin(), dirs_.configDirs.end());
    std::vector<std::string> dirs;
    for (const std::string& root : configRoots) {
        if (!root.empty()) dirs.push_back(root);
    }
    for (const std::string& appDir : applicationDirs()) dirs.push_back(appDir);

    std::vector<std::string> files;
    // The folder outranks the desktop: with "gnome" as desktop, the first folder's
    // gnome-mimeapps.list and mimeapps.list both come before the second folder's
    // gnome-mimeapps.list.
    for (const std::string& dir : dirs) {
        for (const std::string& desktop : dirs_.desktops) {
            files.push_back(dir + "/" + desktop + "-mimeapps.list");
        }
        files.push_back(dir + "/mimeapps.list");
    }
    return files;
}

// The user's own folder comes first, so its lists and cache are consulted before the system's.
std::vector<std::string> XdgSchemeProbe::applicationDirs() const {
    std::vector<std::string> dirs;
    if (!dirs_.dataHome.empty()) dirs.push_back(dirs_.dataHome + "/applications");
    for (const std::string& dir : dirs_.dataDirs) dirs.push_back(dir + "/applications");
    return dirs;
}

bool XdgSchemeProbe::installed(const std::string& desktopId) const {
    // This must come before the id is joined to a folder, since ids are text taken from the lists.
    if (!isDesktopId(desktopId)) return false;
    for (const std::string& dir : applicationDirs()) {
        std::error_code error;
        // With an error code, a folder that is missing or unreadable counts as not having the
        // file, and the search goes on.
        if (std::filesystem::is_regular_file(dir + "/" + desktopId, error)) return true;
    }
    return false;
}

}  // namespace rt
