#include "runtime/Settings.hpp"

#include <fstream>
#include <nlohmann/json.hpp>

namespace rt {

Settings Settings::load(const std::string& path) {
    Settings failed;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        failed.error_ = "cannot open " + path;
        return failed;
    }
    std::string bytes(MAX_FILE_BYTES + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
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
    values_.insert_or_assign(std::string(key), std::move(value));
}

}  // namespace rt
