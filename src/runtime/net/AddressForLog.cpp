#include <string>

#include "runtime/net/WebAddress.hpp"

// Apart from the rest of WebAddress: the web engine's module, which links none of the
// runtime, logs and opens addresses through these too.

namespace rt {

namespace {

constexpr size_t MAX_LOGGED_LENGTH = 200;

// The address without what may carry a secret: the query and fragment, a "user:password@"
// before the host, and ";name=value" parameters of the path (";jsessionid=...").
std::string withoutSecrets(std::string_view url) {
    std::string_view rest = url.substr(0, url.find_first_of("?#"));
    std::string out;
    size_t schemeEnd = rest.find("://");
    if (schemeEnd != std::string_view::npos) {
        out = rest.substr(0, schemeEnd + 3);
        rest.remove_prefix(schemeEnd + 3);
        std::string_view authority = rest.substr(0, rest.find('/'));
        size_t at = authority.rfind('@');
        if (at != std::string_view::npos) rest.remove_prefix(at + 1);
    }
    while (!rest.empty()) {
        size_t semicolon = rest.find(';');
        out += rest.substr(0, semicolon);
        if (semicolon == std::string_view::npos) break;
        rest.remove_prefix(semicolon);
        size_t slash = rest.find('/');
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash);
    }
    return out;
}

}  // namespace

std::string addressForLog(std::string_view url) {
    const std::string page = withoutSecrets(url);
    std::string shown;
    for (char ch : std::string_view(page).substr(0, MAX_LOGGED_LENGTH)) {
        auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7F) {
            shown += ch;
            continue;
        }
        constexpr std::string_view HEX = "0123456789ABCDEF";
        shown += "\\x";
        shown += HEX[c >> 4];
        shown += HEX[c & 0xF];
    }
    if (page.size() > MAX_LOGGED_LENGTH) shown += "...";
    return shown;
}

}  // namespace rt

namespace rt {

std::string withoutUserInfo(std::string_view url) {
    size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) return std::string(url);
    size_t hostStart = schemeEnd + 3;
    // Where a browser ends the authority: backslashes count as slashes in web addresses.
    size_t authorityEnd = url.find_first_of("/\\?#", hostStart);
    std::string_view authority = url.substr(hostStart, authorityEnd - hostStart);
    size_t at = authority.rfind('@');
    if (at == std::string_view::npos) return std::string(url);
    std::string out(url.substr(0, hostStart));
    out += url.substr(hostStart + at + 1);
    return out;
}

}  // namespace rt
