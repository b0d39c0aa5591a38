#pragma once
// Finds a font file by its family name through fontconfig, the way every desktop program
// does, so a font installed anywhere fontconfig looks (a user's ~/.local/share/fonts, another
// distribution's folders) is found; the packaged path when fontconfig knows no such family.

#include <string>
#include <string_view>

#include "runtime/Log.hpp"

namespace rt {

class FontLookup {
public:
    // A readable file of `family` (fontconfig's family name, e.g. "MotoyaLMaru"), else
    // `fallback`, with one log line saying which.
    static std::string find(std::string_view family, const std::string& fallback, Log& log);
};

}  // namespace rt
