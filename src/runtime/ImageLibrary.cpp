/*
 * Reads the image manifest and keeps one record for each name. load checks every entry and passes
 * the good ones to add, which either updates the existing record or appends a new one. Records are
 * owned by the vector and found through the name map, and a record's id is its index in that
 * vector.
 */
#include "runtime/ImageLibrary.hpp"

#include <fstream>
#include <nlohmann/json.hpp>

#include "runtime/Log.hpp"

namespace rt {

namespace {

// The largest image side we accept from a manifest; anything above is a broken entry.
constexpr int MAX_SIDE = 16384;

// A manifest names files inside its own folder only: no absolute paths, no "..".
bool safeRelativeFile(const std::string& file) {
    if (file.empty() || file.front() == '/' || file.find('\\') != std::string::npos) return false;
    size_t start = 0;
    // The bound includes the size so that a trailing slash is caught: for "a/" the second round
    // starts at 2, sees an empty part and rejects the name.
    while (start <= file.size()) {
        size_t end = file.find('/', start);
        if (end == std::string::npos) end = file.size();
        std::string_view part(file.data() + start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

bool readSide(const nlohmann::json& entry, const char* key, int& out) {
    auto it = entry.find(key);
    // A number written with a fraction, such as 64.0, is not an integer to the parser and is
    // refused.
    if (it == entry.end() || !it->is_number_integer()) return false;
    long long v = it->get<long long>();
    if (v <= 0 || v > MAX_SIDE) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

bool ImageLibrary::load(const std::string& folder, Log& log) {
    std::string path = folder + "/images.json";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log.error("images: cannot open " + path);
        return false;
    }
    // With exceptions turned off, a syntax error gives a discarded value, which is tested next.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        log.error("images: " + path + " is not a JSON object");
        return false;
    }
    for (const auto& [name, entry] : doc.items()) {
        int w = 0, h = 0;
        bool ok = entry.is_object() && readSide(entry, "w", w) && readSide(entry, "h", h);
        // The file iterator is only dereferenced while ok holds; a non-object entry never reaches
        // the lookup.
        auto file = ok ? entry.find("file") : entry.end();
        ok = ok && file != entry.end() && file->is_string() &&
             safeRelativeFile(file->get<std::string>());
        if (!ok || name.empty()) {
            log.warn("images: skipping bad entry \"" + name + "\" in " + path);
            // One bad entry does not fail the load: the others are still added and the result
            // stays true.
            continue;
        }
        add(name, w, h, folder + "/" + file->get<std::string>());
    }
    return true;
}

const ImageInfo* ImageLibrary::add(std::string name, int width, int height, std::string file) {
    auto it = byName_.find(name);
    if (it != byName_.end()) {
        // Same name again (a reload): update in place so pointers and ids stay valid.
        ImageInfo& info = *images_[static_cast<size_t>(it->second->id)];
        info.width = width;
        info.height = height;
        info.file = std::move(file);
        return &info;
    }
    auto info = std::make_unique<ImageInfo>();
    info->name = std::move(name);
    // Taken before the push, so the id equals the index the record is about to get: 0 for the
    // first image.
    info->id = static_cast<int>(images_.size());
    info->width = width;
    info->height = height;
    info->file = std::move(file);
    // The record lives on the heap, so this pointer stays valid when the vector grows and moves
    // its unique_ptrs.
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
