#include "runtime/sys/FolderOwner.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace rt {

namespace {

// How long a second copy waits for the owner to take its request: the owner looks once a
// frame, or every 20 ms while minimised.
constexpr int RAISE_ANSWER_MS = 1000;

std::string errorText() {
    return std::strerror(errno);
}

// The socket's address: its path in the folder, or, when that is too long for an address,
// the same file reached through the folder's descriptor.
bool socketAddress(int folderFd, const std::string& folder, const std::string& file,
                   sockaddr_un& out) {
    out = {};
    out.sun_family = AF_UNIX;
    std::string path = folder + "/" + file;
    if (path.size() >= sizeof out.sun_path)
        path = "/proc/self/fd/" + std::to_string(folderFd) + "/" + file;
    if (path.size() >= sizeof out.sun_path) return false;
    std::memcpy(out.sun_path, path.c_str(), path.size() + 1);
    return true;
}

long pidIn(int lockFd) {
    char text[32] = {};
    ssize_t n = ::pread(lockFd, text, sizeof text - 1, 0);
    if (n <= 0) return 0;
    char* end = nullptr;
    long pid = std::strtol(text, &end, 10);
    return pid > 0 && end != text ? pid : 0;
}

void writePid(int lockFd) {
    const std::string text = std::to_string(::getpid()) + "\n";
    if (::ftruncate(lockFd, 0) != 0) return;
    // Only for the message of a second copy: a failure costs nothing else.
    [[maybe_unused]] ssize_t written = ::pwrite(lockFd, text.data(), text.size(), 0);
}

}  // namespace

FolderOwner::Claim FolderOwner::claim(const std::string& folder, const std::string& name) {
    Claim result;
    int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) {
        result.error = "cannot open " + folder + ": " + errorText();
        return result;
    }
    const std::string lockName = name + ".lock";
    int lockFd =
        ::openat(folderFd, lockName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK,
                 S_IRUSR | S_IWUSR);
    if (lockFd < 0) {
        result.error = "cannot open " + folder + "/" + lockName + ": " + errorText();
        ::close(folderFd);
        return result;
    }
    if (::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        result.error = "cannot lock " + folder + "/" + lockName + ": " + errorText();
        if (held) {
            result.status = Status::InUse;
            result.ownerPid = pidIn(lockFd);
        }
        ::close(lockFd);
        ::close(folderFd);
        return result;
    }
    writePid(lockFd);
    result.status = Status::Owned;
    result.error.clear();
    result.owner.reset(new FolderOwner(folderFd, lockFd, folder, name));
    return result;
}

FolderOwner::~FolderOwner() {
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        ::unlinkat(folderFd_, (name_ + ".sock").c_str(), 0);
    }
    // The lock file stays: removing it would let a third copy lock a new file while a second
    // still holds the old one.
    ::close(lockFd_);
    ::close(folderFd_);
}

std::string FolderOwner::listenForRaise() {
    if (listenFd_ >= 0) return {};
    const std::string file = name_ + ".sock";
    sockaddr_un address;
    if (!socketAddress(folderFd_, folder_, file, address)) return "the folder's path is too long";
    // A socket left by a copy that was killed is ours to replace (we hold the lock); anything
    // else of that name is left alone.
    struct stat st;
    if (::fstatat(folderFd_, file.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISSOCK(st.st_mode)) return folder_ + "/" + file + " is not a socket";
        ::unlinkat(folderFd_, file.c_str(), 0);
    }
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return errorText();
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 4) != 0) {
        std::string error = errorText();
        ::close(fd);
        return error;
    }
    ::fchmodat(folderFd_, file.c_str(), S_IRUSR | S_IWUSR, 0);
    listenFd_ = fd;
    return {};
}

int FolderOwner::takeRaiseRequests() {
    if (listenFd_ < 0) return 0;
    int requests = 0;
    for (;;) {
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return requests;
        ucred peer{};
        socklen_t size = sizeof peer;
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
            peer.uid == ::geteuid()) {
            ++requests;
            [[maybe_unused]] ssize_t sent = ::send(fd, "ok\n", 3, MSG_NOSIGNAL | MSG_DONTWAIT);
        }
        ::close(fd);
    }
}

bool FolderOwner::askToRaise(const std::string& folder, const std::string& name) {
    int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) return false;
    sockaddr_un address;
    bool answered = false;
    int fd = -1;
    if (socketAddress(folderFd, folder, name + ".sock", address))
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 &&
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        pollfd p{fd, POLLIN, 0};
        char answer[4] = {};
        answered = ::poll(&p, 1, RAISE_ANSWER_MS) == 1 && ::recv(fd, answer, 3, 0) == 3 &&
                   std::memcmp(answer, "ok\n", 3) == 0;
    }
    if (fd >= 0) ::close(fd);
    ::close(folderFd);
    return answered;
}

}  // namespace rt
