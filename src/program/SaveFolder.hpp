#pragma once
// Where one run keeps its save: the folder given on the command line, checked before anything
// is loaded; for a run without a window and without a folder, a new temporary one, so that
// tools and tests never touch the player's real progress; otherwise the default folder.

#include <string>

class SaveFolder {
public:
    SaveFolder() = default;
    // Removes a temporary folder with all it holds.
    ~SaveFolder();
    SaveFolder(const SaveFolder&) = delete;
    SaveFolder& operator=(const SaveFolder&) = delete;

    // `given` as from --save-dir (empty when not given). Returns why it cannot be used, or
    // empty when path() is ready (empty path: the default folder).
    std::string prepare(const std::string& given, bool offscreen);

    const std::string& path() const { return path_; }
    bool temporary() const { return temporary_; }

    // Makes the folder when missing; says why it cannot hold save files, or empty.
    static std::string checkUsable(const std::string& folder);

private:
    std::string path_;
    bool temporary_ = false;
};
