/*
 * Finds an installed program's data folder from the program's own location and accepts it only
 * when its expected subfolders exist.
 */
#include "program/InstallLayout.hpp"

#include <system_error>

#ifndef MORUNDA_DATA_FROM_PROGRAM
#define MORUNDA_DATA_FROM_PROGRAM "../share/morunda"
#endif

namespace fs = std::filesystem;

std::optional<fs::path> InstallLayout::dataDir(const fs::path& program, const fs::path& relative) {
    std::error_code error;
    // Resolves ".." and links, so /usr/bin/morunda with "../share/morunda" gives
    // /usr/share/morunda. A missing folder is no error here; the loop below catches it.
    const fs::path dir = fs::weakly_canonical(program.parent_path() / relative, error);
    if (error) return std::nullopt;
    for (const char* part : {"images", "sounds", "design"}) {
        if (!fs::is_directory(dir / part, error)) return std::nullopt;
    }
    return dir;
}

std::optional<fs::path> InstallLayout::dataDirOfThisProgram() {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    return dataDir(program, MORUNDA_DATA_FROM_PROGRAM);
}
