#include "runtime/sys/FontLookup.hpp"

#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <optional>

namespace rt {

namespace {
// Lists, rather than matches: a match always answers with some font, often another family.
std::optional<std::string> listedFile(FcConfig* config, const std::string& family) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* fonts = FcFontList(config, pattern, objects);
    std::optional<std::string> found;
    for (int i = 0; fonts && i < fonts->nfont && !found; ++i) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
        const char* path = reinterpret_cast<const char*>(file);
        if (access(path, R_OK) == 0) found = path;
    }
    if (fonts) FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}
}  // namespace

std::string FontLookup::find(std::string_view family, const std::string& fallback, Log& log) {
    // A configuration of our own, so the lookup reads the environment of this moment and
    // leaves nothing behind.
    FcConfig* config = family.empty() ? nullptr : FcInitLoadConfigAndFonts();
    std::optional<std::string> file;
    if (config) {
        file = listedFile(config, std::string(family));
        FcConfigDestroy(config);
    }
    if (file) {
        log.debug("text: font " + std::string(family) + " from " + *file);
        return *file;
    }
    log.info("text: fontconfig knows no font " + std::string(family) + "; using " + fallback);
    return fallback;
}

}  // namespace rt
