/*
 * Chooses the folder a run saves in, locks it against other copies and cleans up afterwards.
 * prepare() comes first and settles the path and whether it is temporary; claim() then locks that
 * path, or the default one when it is empty. The destructor releases the lock and deletes only a
 * temporary folder, so the object must outlive whatever still writes there.
 */
#include "program/SaveFolder.hpp"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "runtime/store/SaveDir.hpp"

SaveFolder::~SaveFolder() {
    // The lock goes before the folder does.
    owner_.reset();
    if (!temporary_) return;
    std::error_code ec;
    // The error is dropped on purpose: a destructor must not throw, and a leftover folder does not
    // stop the program from ending.
    std::filesystem::remove_all(path_, ec);
}

std::string SaveFolder::prepare(const std::string& given, bool offscreen) {
    if (!given.empty()) {
        if (std::string error = checkUsable(given); !error.empty()) return error;
        path_ = given;
        return {};
    }
    if (!offscreen) return {};
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    // mkdtemp replaces the six X characters in place, so it needs a writable string, which
    // afterwards holds the real path.
    std::string pattern = (base / "morunda-run-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return "cannot make a temporary save folder in " + base.string() + ": " +
               std::strerror(errno);
    path_ = pattern;
    // Set only once mkdtemp has succeeded, so the destructor cannot delete a folder that this run
    // did not create.
    temporary_ = true;
    return {};
}

std::string SaveFolder::checkUsable(const std::string& folder) {
    if (folder.empty()) return "the save folder must not be empty";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    struct stat st;
    // stat decides, not create_directories; its error is kept only to explain why nothing is
    // there.
    if (::stat(folder.c_str(), &st) != 0)
        return "cannot make the save folder " + folder + ": " +
               (ec ? ec.message() : std::string(std::strerror(errno)));
    if (!S_ISDIR(st.st_mode)) return "the save folder " + folder + " is not a folder";
    // Creating files in a folder takes search permission as well as write permission.
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return "cannot write in the save folder " + folder + ": " + std::strerror(errno);
    return {};
}

// True means "play on", not "locked": it also covers having no folder and a failed lock, and then
// owner() stays null.
bool SaveFolder::claim(bool windowed, std::string& message) {
    message.clear();
    const std::string folder = path_.empty() ? rt::defaultSaveDir() : path_;
    // No home folder: the store keeps the game in memory only, with nothing to share.
    if (folder.empty()) return true;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    rt::FolderOwner::Claim claim = rt::FolderOwner::claim(folder, LOCK_NAME);
    if (claim.status == rt::FolderOwner::Status::Owned) {
        owner_ = std::move(claim.owner);
        return true;
    }
    if (claim.status == rt::FolderOwner::Status::Failed) {
        message = claim.error +
                  "; playing without it (another copy on this folder would "
                  "overwrite this one's progress)";
        return true;
    }
    const std::string other = claim.ownerPid > 0 ? "another copy of the game (process " +
                                                       std::to_string(claim.ownerPid) + ")"
                                                 : "another copy of the game";
    message = "the save folder " + folder + " is in use by " + other + "; this copy stops";
    // Only a windowed copy asks, and the message mentions the window only if the request
    // succeeded.
    if (windowed && rt::FolderOwner::askToRaise(folder, LOCK_NAME))
        message += " and brings that one's window to the front";
    return false;
}
