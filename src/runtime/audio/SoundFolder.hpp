#pragma once
// The sounds of a folder by asset name: the file name without its extension. Any format
// SDL_mixer decodes as a whole file will do, so a sound designer can replace a generated
// WAV with a real recording of the same name.

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/Log.hpp"

namespace rt {

struct SoundFile {
    std::string name;
    std::filesystem::path path;
};

class SoundFolder {
public:
    // Every sound file of `dir`, sorted by name. A missing folder or two files of one name
    // get a log line; of two files the first in extension order is kept.
    static std::vector<SoundFile> list(const std::filesystem::path& dir, Log& log);
    static std::vector<std::string> names(const std::filesystem::path& dir, Log& log);
    static bool isSoundFile(const std::filesystem::path& path);
};

}  // namespace rt
