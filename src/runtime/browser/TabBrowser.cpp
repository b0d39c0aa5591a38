#include "runtime/browser/TabBrowser.hpp"

#include <emscripten.h>

#include <string>

#include "runtime/net/WebAddress.hpp"

namespace rt {

namespace {

// clang-format off
EM_JS(int, js_open_tab, (const char* url), {
    return Module.morundaWeb.openTab(UTF8ToString(url)) ? 1 : 0;
});
// clang-format on

}  // namespace

bool TabBrowser::open(std::string_view url) {
    // Refused addresses are logged there and go no further.
    if (!record_.open(url)) return false;
    std::string address(url);
    if (!js_open_tab(address.c_str())) {
        log_.warn("browser: the page may not open a tab for " + addressForLog(url));
        return false;
    }
    return true;
}

}  // namespace rt
