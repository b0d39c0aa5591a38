#pragma once
// One process owns a save folder at a time: two copies on one folder would each write their
// progress over the other's. The owner holds an advisory lock (flock) on `<name>.lock` in the
// folder for its whole life. The kernel lets go of it when the process ends, however it ends,
// so a killed copy never leaves the folder locked, and nothing is ever removed because of it.
// The lock file holds the owner's process id, for the message of a second copy.
//
// A windowed owner also listens on a socket beside it, `<name>.sock`: a second copy connects
// to ask for the owner's window before it stops. Only processes of the same user are heard;
// a connection is the whole request, and the owner answers "ok" once it has taken it.
//
// Every descriptor is close-on-exec: a child (the web engine, the browser) never inherits
// the lock, so it cannot keep the folder locked after the game has gone.

#include <memory>
#include <string>

namespace rt {

class FolderOwner {
public:
    enum class Status { Owned, InUse, Failed };
    struct Claim {
        Status status = Status::Failed;
        // Set when owned.
        std::unique_ptr<FolderOwner> owner;
        // The owner's process id as its lock file says, 0 when unknown (when in use).
        long ownerPid = 0;
        // Why the folder could not be locked (when failed).
        std::string error;
    };

    // Locks `folder` (which must exist) for this process, without waiting.
    static Claim claim(const std::string& folder, const std::string& name);
    // Asks the owner of `folder` to show its window; true once it has said it will.
    static bool askToRaise(const std::string& folder, const std::string& name);

    ~FolderOwner();
    FolderOwner(const FolderOwner&) = delete;
    FolderOwner& operator=(const FolderOwner&) = delete;

    // Starts taking raise requests; says why it cannot, or empty.
    std::string listenForRaise();
    // How many raise requests came since the last call; never waits.
    int takeRaiseRequests();

private:
    FolderOwner(int folderFd, int lockFd, std::string folder, std::string name)
        : folderFd_(folderFd),
          lockFd_(lockFd),
          folder_(std::move(folder)),
          name_(std::move(name)) {}

    int folderFd_;
    int lockFd_;
    int listenFd_ = -1;
    std::string folder_;
    std::string name_;
};

}  // namespace rt
