#pragma once
// Where an installed program keeps its data: a folder at a fixed place relative to the
// program file (<prefix>/share/morunda beside <prefix>/bin/morunda), so the install can live
// under any prefix and moves with it. A program run from its build folder finds none and uses
// the build's own folders.

#include <filesystem>
#include <optional>

class InstallLayout {
public:
    // The data folder for a program at `program`, when it is there and complete (images,
    // sounds and design data); `relative` is the data folder's path from the program's folder.
    static std::optional<std::filesystem::path> dataDir(const std::filesystem::path& program,
                                                        const std::filesystem::path& relative);
    // The same for the running program.
    static std::optional<std::filesystem::path> dataDirOfThisProgram();
};
