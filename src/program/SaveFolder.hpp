#pragma once
// Where one run keeps its save: the folder given on the command line, checked before anything
// is loaded; for a run without a window and without a folder, a new temporary one, so that
// tools and tests never touch the player's real progress; otherwise the default folder.

#include <memory>
#include <string>

#include "runtime/sys/FolderOwner.hpp"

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

    // One copy of the game per folder: after prepare(), takes the folder for this process
    // (the default one when path() is empty) for as long as this object lives. False when
    // another copy has it: `message` then says so, and nothing in the folder was touched; a
    // `windowed` copy first asks the other to show its window. A folder that cannot be locked
    // at all is played without the lock, with a warning in `message`.
    bool claim(bool windowed, std::string& message);
    // Raise requests from later copies, once claimed; null when there is none to take.
    rt::FolderOwner* owner() const { return owner_.get(); }

    static constexpr const char* LOCK_NAME = "morunda";

    // Makes the folder when missing; says why it cannot hold save files, or empty.
    static std::string checkUsable(const std::string& folder);

private:
    std::string path_;
    bool temporary_ = false;
    std::unique_ptr<rt::FolderOwner> owner_;
};
