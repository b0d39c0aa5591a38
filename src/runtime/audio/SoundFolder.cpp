/*
 * Lists a folder's playable files, one per sound name. Files are filtered by extension, sorted by
 * name and then by rank(), and later files of the same name are dropped, so the sort must come
 * before the duplicate search.
 */
#include "runtime/audio/SoundFolder.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <system_error>

namespace rt {

namespace {
// In order of preference when one name has several files.
constexpr std::array<std::string_view, 4> EXTENSIONS = {".ogg", ".flac", ".mp3", ".wav"};

// An extension not in the table gets rank 4, its size, which isSoundFile takes as "no". The match
// is case-sensitive.
size_t rank(const std::filesystem::path& path) {
    const std::string ext = path.extension().string();
    const auto* found = std::find(EXTENSIONS.begin(), EXTENSIONS.end(), ext);
    return static_cast<size_t>(found - EXTENSIONS.begin());
}

bool before(const SoundFile& a, const SoundFile& b) {
    if (a.name != b.name) return a.name < b.name;
    return rank(a.path) < rank(b.path);
}
}  // namespace

bool SoundFolder::isSoundFile(const std::filesystem::path& path) {
    return rank(path) < EXTENSIONS.size();
}

std::vector<SoundFile> SoundFolder::list(const std::filesystem::path& dir, Log& log) {
    std::vector<SoundFile> files;
    std::error_code error;
    std::filesystem::directory_iterator it(dir, error);
    if (error) {
        log.warn("audio: no sound folder " + dir.string() + " (" + error.message() + ")");
        return files;
    }
    for (const auto& entry : it) {
        if (entry.is_regular_file(error) && isSoundFile(entry.path()))
            files.push_back({entry.path().stem().string(), entry.path()});
    }
    std::sort(files.begin(), files.end(), before);
    auto same = [](const SoundFile& a, const SoundFile& b) { return a.name == b.name; };
    // `dup` stays on the kept file after each erase, so the search resumes there and catches a
    // third one: a.ogg, a.mp3 and a.wav leave a.ogg and log twice.
    for (auto dup = std::adjacent_find(files.begin(), files.end(), same); dup != files.end();
         dup = std::adjacent_find(dup, files.end(), same)) {
        log.warn("audio: several files for " + dup->name + ", using " +
                 dup->path.filename().string());
        files.erase(dup + 1);
    }
    return files;
}

std::vector<std::string> SoundFolder::names(const std::filesystem::path& dir, Log& log) {
    std::vector<std::string> result;
    for (const SoundFile& file : list(dir, log)) result.push_back(file.name);
    return result;
}

}  // namespace rt
