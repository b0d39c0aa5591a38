/*
 * Settles where a run finds its data and reads the app descriptor. A path already set in the
 * options wins, then a non-empty environment variable where one is consulted, then the value built
 * in.
 */
#include "runtime/RuntimeOptions.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace rt {

namespace {
// MORUNDA_ASSET_DIR lets a packaged build point at its data; the build's own folders otherwise.
std::string fromEnvOr(const char* var, const char* fallback) {
    const char* v = std::getenv(var);
    return v && *v ? std::string(v) : std::string(fallback);
}
}  // namespace

RuntimeOptions withDefaultPaths(RuntimeOptions options) {
    if (options.assetDir.empty())
        options.assetDir = fromEnvOr("MORUNDA_ASSET_DIR", RT_BUILD_ASSETS);
    if (options.designDir.empty())
        options.designDir = fromEnvOr("MORUNDA_DESIGN_DIR", RT_SOURCE_ASSETS "/design");
    if (options.fontFamily.empty()) options.fontFamily = RT_FONT_FAMILY;
    // Must follow the assetDir step, since the icon path is built from its final value.
    if (options.windowIcon.empty()) options.windowIcon = options.assetDir + "/icons/window.png";
    if (options.descriptorFile.empty())
        options.descriptorFile = fromEnvOr("MORUNDA_APP_DESCRIPTOR", RT_SOURCE_ASSETS "/app.xml");
    return options;
}

}  // namespace rt

namespace rt {

std::string loadAppDescriptor(const std::string& path, Log& log) {
    constexpr std::streamoff MAX_BYTES = 1 << 20;
    // Opening at the end makes tellg() below give the file's size before anything is read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        log.warn("app descriptor " + path + " cannot be read; the app runs without one");
        return {};
    }
    // A file of exactly 1048576 bytes still passes.
    if (in.tellg() > MAX_BYTES) {
        log.warn("app descriptor " + path + " is larger than 1 MB; the app runs without one");
        return {};
    }
    // Back to the start, or the copy would begin at the end and yield nothing.
    in.seekg(0);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace rt
