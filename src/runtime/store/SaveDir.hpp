#pragma once
// Where save files live unless the command line says otherwise.

#include <string>

namespace rt {

// $XDG_DATA_HOME/morunda, or ~/.local/share/morunda when XDG_DATA_HOME is unset, empty or not
// an absolute path (such a value is to be ignored). Empty when no home folder is known.
std::string defaultSaveDir();

// The same rule on given values (null for unset), for tests.
std::string saveDirFrom(const char* xdgDataHome, const char* home);

}  // namespace rt
