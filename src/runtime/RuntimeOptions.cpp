#include "runtime/RuntimeOptions.hpp"

#include <cstdlib>

namespace rt {

namespace {
// MORUNDA_ASSET_DIR lets a packaged build point at its data; the build's own folders otherwise.
std::string fromEnvOr(const char* var, const char* fallback) {
    const char* v = std::getenv(var);
    return v && *v ? std::string(v) : std::string(fallback);
}
}  // namespace

RuntimeOptions withDefaultPaths(RuntimeOptions options) {
    if (options.assetDir.empty()) options.assetDir = fromEnvOr("MORUNDA_ASSET_DIR", RT_BUILD_ASSETS);
    if (options.designDir.empty())
        options.designDir = fromEnvOr("MORUNDA_DESIGN_DIR", RT_SOURCE_ASSETS "/design");
    if (options.fontFamily.empty()) options.fontFamily = RT_FONT_FAMILY;
    if (options.windowIcon.empty()) options.windowIcon = options.assetDir + "/icons/window.png";
    return options;
}

}  // namespace rt
