#include "runtime/store/DurableFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace rt {

namespace {

constexpr int MAX_ASIDE_NUMBER = 100000;

std::string failure(std::string_view what, const std::string& path, int error) {
    return std::string(what) + " " + path + ": " + std::strerror(error);
}

// Writes all of `bytes`, going on after short writes and signals.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// rename() that refuses to replace an existing file.
int renameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
    // The file system cannot do it in one step; one process owns the folder, so check first.
    struct stat st;
    if (::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from.c_str(), to.c_str());
}

}  // namespace

std::string DurableFile::makeFolder(const std::string& folder) {
    // The common case, the folder already there, costs one stat and no allocation.
    struct stat st;
    if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return "";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return "cannot create the folder " + folder + ": " + ec.message();
    return "";
}

std::string DurableFile::clearTemp(const std::string& path, std::string& movedAside) {
    movedAside.clear();
    // A stale file, a link or a pipe goes; unlink never follows a link.
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return "";
    if (errno != EISDIR && errno != EPERM) return failure("cannot remove the stale", path, errno);
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return failure("cannot remove the stale", path, EPERM);
    // A folder in the way holds who knows what: keep it, under another name.
    return moveAside(path, movedAside);
}

std::string DurableFile::writeSynced(const std::string& path, std::string_view header,
                                     std::string_view body) {
    // Only a file made here and now: never a link followed, never a pipe that blocks.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                    0644);
    if (fd < 0) return failure("cannot create", path, errno);
    bool ok = writeAll(fd, header) && writeAll(fd, body);
    int error = errno;
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        error = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    return ok ? "" : failure("cannot write", path, error);
}

std::string DurableFile::syncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return failure("cannot open the folder", folder, errno);
    int result = ::fsync(fd);
    int error = errno;
    ::close(fd);
    return result == 0 ? "" : failure("cannot sync the folder", folder, error);
}

std::string DurableFile::replace(const Paths& paths, std::string_view header, std::string_view body,
                                 bool keepBackup, std::string& movedAside) {
    std::string error = clearTemp(paths.temp, movedAside);
    if (!error.empty()) return error;
    error = writeSynced(paths.temp, header, body);
    if (!error.empty()) {
        // A part-written file helps nobody (and takes room on a full disk).
        ::unlink(paths.temp.c_str());
        return error;
    }
    // From here until the next rename there may be no main file; the backup is then the
    // newest complete state, and loading falls back to it.
    if (keepBackup && ::rename(paths.main.c_str(), paths.backup.c_str()) != 0 && errno != ENOENT)
        return failure("cannot keep the backup", paths.backup, errno);
    if (::rename(paths.temp.c_str(), paths.main.c_str()) != 0)
        return failure("cannot rename the new file to", paths.main, errno);
    return syncFolder(paths.folder);
}

DurableFile::ReadResult DurableFile::read(const std::string& path, size_t maxBytes) {
    ReadResult result;
    // Non-blocking, so that a pipe in place of the file cannot hang the load; fstat below
    // turns away anything but a regular file.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return result;
        result.status = ReadStatus::Failed;
        result.error = std::string("it cannot be read: ") + std::strerror(errno);
        return result;
    }
    result.status = ReadStatus::Failed;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        result.error = "it is not a regular file";
    } else if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        result.error = "the file is too large (" + std::to_string(st.st_size) + " bytes)";
    } else {
        result.error = readExactly(fd, static_cast<size_t>(st.st_size), result.bytes);
        if (result.error.empty()) result.status = ReadStatus::Read;
    }
    ::close(fd);
    return result;
}

std::string DurableFile::readExactly(int fd, size_t size, std::string& bytes) {
    // One byte more than asked, to notice a file that grew meanwhile.
    bytes.resize(size + 1);
    size_t got = 0;
    while (got < bytes.size()) {
        ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::string("it cannot be read: ") + std::strerror(errno);
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    return got == size ? "" : "it changed while being read";
}

std::string DurableFile::moveAside(const std::string& path, std::string& movedTo) {
    for (int n = 1; n <= MAX_ASIDE_NUMBER; ++n) {
        std::string target = path + ".damaged-" + std::to_string(n);
        if (renameNoReplace(path, target) == 0) {
            movedTo = target;
            return "";
        }
        if (errno != EEXIST) return failure("cannot move aside", path, errno);
    }
    return "cannot move aside " + path + ": too many damaged files already";
}

}  // namespace rt

namespace rt {

std::string DurableFile::writeAside(const std::string& path, std::string_view bytes,
                                    std::string& keptAs) {
    for (int n = 1; n <= MAX_ASIDE_NUMBER; ++n) {
        std::string target = path + ".damaged-" + std::to_string(n);
        struct stat st;
        if (::lstat(target.c_str(), &st) == 0) continue;
        if (std::string error = writeSynced(target, "", bytes); !error.empty()) {
            if (errno == EEXIST) continue;
            return error;
        }
        keptAs = target;
        size_t slash = path.rfind('/');
        return syncFolder(slash == std::string::npos ? "." : path.substr(0, slash));
    }
    return "cannot keep " + path + ": too many damaged files already";
}

}  // namespace rt
