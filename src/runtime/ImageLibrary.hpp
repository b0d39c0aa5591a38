#pragma once
// The images of the game by asset name, read from the manifest that the build writes next to
// the rasterised art. Only names and sizes live here; the renderer loads the pixels.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rt {

class Log;

struct ImageInfo {
    std::string name;
    // Index in the library, stable for the run; renderers key their textures by it.
    int id = -1;
    int width = 0;
    int height = 0;
    // Full path of the PNG file.
    std::string file;
};

class ImageLibrary {
public:
    ImageLibrary() = default;
    // Reads "images.json" of that folder: {"name": {"w":..,"h":..,"file":"name.png"}, ...}.
    // Returns false (with a log line) when the manifest is missing or malformed.
    bool load(const std::string& folder, Log& log);
    // For tests and tools: registers an image without a manifest.
    const ImageInfo* add(std::string name, int width, int height, std::string file);

    const ImageInfo* find(std::string_view name) const;
    size_t size() const { return images_.size(); }
    const ImageInfo& at(size_t id) const { return *images_[id]; }

private:
    std::vector<std::unique_ptr<ImageInfo>> images_;
    std::unordered_map<std::string, const ImageInfo*> byName_;
};

}  // namespace rt
