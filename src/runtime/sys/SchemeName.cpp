#include "runtime/sys/SchemeName.hpp"

namespace rt {

namespace {

constexpr size_t MAX_SCHEME_LENGTH = 64;

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isSchemeChar(char c) {
    return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::optional<std::string> schemeName(std::string_view schemeOrUrl) {
    // Without a colon, find() gives npos and substr() takes the whole text; "://x" leaves an empty
    // scheme, refused below.
    std::string_view scheme = schemeOrUrl.substr(0, schemeOrUrl.find(':'));
    if (scheme.empty() || scheme.size() > MAX_SCHEME_LENGTH) return std::nullopt;
    if (!isAsciiLetter(scheme.front())) return std::nullopt;
    std::string name;
    for (char c : scheme) {
        if (!isSchemeChar(c)) return std::nullopt;
        name += lower(c);
    }
    return name;
}

}  // namespace rt
