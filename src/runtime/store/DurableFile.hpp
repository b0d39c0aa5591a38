#pragma once
// The file operations of the save files, each reporting what went wrong as a sentence for the
// log (empty when it went well). POSIX calls, so the steps and their order are plain to see.

#include <cstddef>
#include <string>
#include <string_view>

namespace rt {

class DurableFile {
public:
    struct Paths {
        std::string folder;
        std::string main;
        std::string backup;
        std::string temp;
    };

    // Makes the folder and its parents when missing.
    static std::string makeFolder(const std::string& folder);

    // Removes what a crash or someone else left at the temp path; a folder there is moved
    // aside instead (`movedAside` set). Empty `movedAside` and no error: the path is free.
    static std::string clearTemp(const std::string& path, std::string& movedAside);

    // Puts `header` + `body` at paths.main so that a crash at any instant leaves either the
    // old or the new file there, or (for a moment) no main file and the old one as the backup:
    // the temp path is cleared (see clearTemp), a new temp file is written and synced, the old main
    // file (when `keepBackup`) becomes the backup, the temp file is renamed over the main file, and
    // the folder is synced.
    static std::string replace(const Paths& paths, std::string_view header, std::string_view body,
                               bool keepBackup, std::string& movedAside);

    enum class ReadStatus { Read, Missing, Failed };
    struct ReadResult {
        ReadStatus status = ReadStatus::Missing;
        std::string bytes;
        std::string error;
    };
    // Reads a regular file of at most `maxBytes`; a larger one fails without being read.
    static ReadResult read(const std::string& path, size_t maxBytes);

    // Renames the file to `<path>.damaged-<n>` with the first n not yet taken; never replaces
    // a file. Sets `movedTo`, or returns why it could not.
    static std::string moveAside(const std::string& path, std::string& movedTo);
    // Writes `bytes` as a new, synced `<path>.damaged-<n>` by the same naming; sets `keptAs`.
    static std::string writeAside(const std::string& path, std::string_view bytes,
                                  std::string& keptAs);

private:
    static std::string writeSynced(const std::string& path, std::string_view header,
                                   std::string_view body);
    static std::string syncFolder(const std::string& folder);
    static std::string readExactly(int fd, size_t size, std::string& bytes);
};

}  // namespace rt
