#pragma once
// The settings shipped with the program: one JSON object of named texts, for instance
// {"domain": "portal.example"}. Read once at start; the command line may override them.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class Settings {
public:
    // A settings file is a few lines; anything larger is refused unread.
    static constexpr size_t MAX_FILE_BYTES = 64 * 1024;

    // On failure error() says why and no value is set.
    static Settings load(const std::string& path);
    static Settings parse(std::string_view json);

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // Entries that were left out (not texts), one line each, for the log.
    const std::vector<std::string>& warnings() const { return warnings_; }

    std::optional<std::string> get(std::string_view key) const;
    void set(std::string_view key, std::string value);

private:
    std::map<std::string, std::string, std::less<>> values_;
    std::string error_;
    std::vector<std::string> warnings_;
};

}  // namespace rt
