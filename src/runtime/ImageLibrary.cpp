#include "runtime/ImageLibrary.hpp"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "runtime/Log.hpp"

namespace rt {

bool ImageLibrary::load(const std::string& folder, Log& log) {
    std::filesystem::path manifest = std::filesystem::path(folder) / "images.json";
    std::ifstream in(manifest, std::ios::binary);
    if (!in) {
        log.error("images: cannot open " + manifest.string() + " (was the art built?)");
        return false;
    }
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        log.error("images: " + manifest.string() + " is not a JSON object");
        return false;
    }
    bool ok = true;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const auto& e = *it;
        bool valid = e.is_object() && e.contains("w") && e["w"].is_number_integer() &&
                     e.contains("h") && e["h"].is_number_integer() && e.contains("file") &&
                     e["file"].is_string();
        if (!valid) {
            log.error("images: bad entry '" + it.key() + "' in " + manifest.string());
            ok = false;
            continue;
        }
        add(it.key(), e["w"].get<int>(), e["h"].get<int>(),
            (std::filesystem::path(folder) / e["file"].get<std::string>()).string());
    }
    return ok;
}

const ImageInfo* ImageLibrary::add(std::string name, int width, int height, std::string file) {
    if (auto it = byName_.find(name); it != byName_.end()) {
        auto* info = const_cast<ImageInfo*>(it->second);
        info->width = width;
        info->height = height;
        info->file = std::move(file);
        return info;
    }
    auto info = std::make_unique<ImageInfo>();
    info->name = std::move(name);
    info->id = static_cast<int>(images_.size());
    info->width = width;
    info->height = height;
    info->file = std::move(file);
    const ImageInfo* raw = info.get();
    byName_.emplace(raw->name, raw);
    images_.push_back(std::move(info));
    return raw;
}

const ImageInfo* ImageLibrary::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

}  // namespace rt
