/*
 * Loads settings from a JSON object into a map of texts. load() checks and reads the file, then
 * hands the bytes to parse(); both report failure through error_, which is what ok() tests.
 * Entries that are not strings only add a warning, so the rest stays usable.
 */
#include "runtime/Settings.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

namespace rt {

Settings Settings::load(const std::string& path) {
    Settings failed;
    // Non-blocking, so that a pipe put in place of the file cannot hang start-up.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        failed.error_ = "cannot open " + path + ": " + std::strerror(errno);
        return failed;
    }
    struct stat st;
    // Asks the open descriptor rather than the path, so the file checked is the one that is read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        failed.error_ = path + " is not a regular file";
        return failed;
    }
    // One byte over the limit: reading 65537 bytes proves the file too large without reading the
    // rest.
    std::string bytes(MAX_FILE_BYTES + 1, '\0');
    size_t got = 0;
    while (got < bytes.size()) {
        ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        // A signal interrupted the read before any data came; try again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    if (bytes.size() > MAX_FILE_BYTES) {
        failed.error_ = path + " is too large for a settings file";
        return failed;
    }
    Settings settings = parse(bytes);
    if (!settings.ok()) settings.error_ = path + ": " + settings.error_;
    return settings;
}

Settings Settings::parse(std::string_view json) {
    Settings settings;
    // With exceptions off, bad input gives a discarded value instead of throwing.
    nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded()) {
        settings.error_ = "not valid JSON";
        return settings;
    }
    if (!doc.is_object()) {
        settings.error_ = "the settings must be one JSON object";
        return settings;
    }
    for (const auto& [key, value] : doc.items()) {
        if (value.is_string())
            settings.values_[key] = value.get<std::string>();
        else
            settings.warnings_.push_back("setting \"" + key + "\" is not a text; ignored");
    }
    return settings;
}

std::optional<std::string> Settings::get(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void Settings::set(std::string_view key, std::string value) {
    // Replaces a value that was loaded earlier under the same key.
    values_.insert_or_assign(std::string(key), std::move(value));
}

}  // namespace rt
