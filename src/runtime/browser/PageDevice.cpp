/*
 * Asks the page for its user agent and language and leaves their reading to deviceInfoOf().
 */
#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "runtime/browser/PageDevice.hpp"

namespace rt {

namespace {
// clang-format off
EM_JS(char*, js_user_agent, (), {
    return Module.morundaWeb.stringOnHeap(String(navigator.userAgent || ""));
});
EM_JS(char*, js_language, (), {
    return Module.morundaWeb.stringOnHeap(String(navigator.language || ""));
});
// clang-format on

std::string taken(char* text) {
    // Takes over the block: the text is copied and the block freed; null gives an empty string.
    std::string out = text ? text : "";
    std::free(text);
    return out;
}
}  // namespace

DeviceInfo pageDeviceInfo(int pixelWidth, int pixelHeight) {
    return deviceInfoOf(pixelWidth, pixelHeight, taken(js_user_agent()), taken(js_language()));
}

}  // namespace rt
