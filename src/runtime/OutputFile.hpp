#pragma once
// Files the program writes where it is told to (a screenshot, frame statistics): opened
// without ever waiting, so a pipe with no reader at that path cannot stall the frame loop or
// keep the exit save from running. Only a regular file (made when missing) is written.

#include <cstdio>
#include <memory>
#include <string>

namespace rt {

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, CloseFile>;

// The file at `path`, emptied and open for writing; none (and `error` saying why) when it
// cannot be opened at once or is not a regular file.
FilePtr openOutputFile(const std::string& path, std::string& error);

}  // namespace rt
