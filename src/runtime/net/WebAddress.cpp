/*
 * Checks that a URL is a plain http or https address with a host, and turns addresses into text
 * fit for a log line. refuseWebAddress() joins the two: it logs a refusal with the shortened
 * address and returns the problem, while an acceptable address gives no log line and an empty
 * optional.
 */
#include "runtime/net/WebAddress.hpp"

#include <array>
#include <cctype>

namespace rt {

namespace {

// Long enough for any page of ours, short enough that a runaway string is caught.
constexpr size_t MAX_URL_LENGTH = 8192;

// Counts bytes before escaping, so the shown text can be longer: 200 unprintable bytes become 800
// characters.
constexpr size_t MAX_LOGGED_LENGTH = 200;

// Must be in lower case, since startsWithNoCase() lowers only the text it tests.
constexpr std::array<std::string_view, 2> WEB_SCHEMES = {"http://", "https://"};

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (std::tolower(c) != static_cast<unsigned char>(prefix[i])) return false;
    }
    return true;
}

// Spaces, control bytes and raw non-ASCII bytes all mean the caller forgot to encode.
bool isPrintableAscii(std::string_view text) {
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c >= 0x7F) return false;
    }
    return true;
}

std::string_view hostPart(std::string_view rest) {
    size_t end = rest.find_first_of("/?#");
    // With no delimiter `end` is npos and the whole rest is taken; a port or user name stays in
    // the result.
    return rest.substr(0, end);
}

// The address without what may carry a secret: the query and fragment, a "user:password@"
// before the host, and ";name=value" parameters of the path (";jsessionid=...").
std::string withoutSecrets(std::string_view url) {
    std::string_view rest = url.substr(0, url.find_first_of("?#"));
    std::string out;
    size_t schemeEnd = rest.find("://");
    if (schemeEnd != std::string_view::npos) {
        out = rest.substr(0, schemeEnd + 3);
        rest.remove_prefix(schemeEnd + 3);
        // The search for @ stops at the first slash, so one in the path is kept. The last @
        // counts, because a password may hold one itself.
        std::string_view authority = rest.substr(0, rest.find('/'));
        size_t at = authority.rfind('@');
        if (at != std::string_view::npos) rest.remove_prefix(at + 1);
    }
    // Copies up to a semicolon, then skips to the next slash: h/a;s=1/b adds h/a, drops ;s=1 and
    // then adds /b, giving h/a/b.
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
        // High half first: a newline, 0x0A, is shown as \x0A.
        shown += HEX[c >> 4];
        shown += HEX[c & 0xF];
    }
    if (page.size() > MAX_LOGGED_LENGTH) shown += "...";
    return shown;
}

// The first problem found is the one returned: a URL with a space is reported for the space even
// when its scheme is wrong too.
std::optional<std::string> webAddressProblem(std::string_view url) {
    if (url.empty()) return "empty address";
    if (url.size() > MAX_URL_LENGTH) return "address longer than 8192 characters";
    if (!isPrintableAscii(url)) return "address with spaces, control or non-ASCII characters";
    for (std::string_view scheme : WEB_SCHEMES) {
        if (!startsWithNoCase(url, scheme)) continue;
        std::string_view host = hostPart(url.substr(scheme.size()));
        // "http://@/" and the like name no host at all.
        if (host.empty() || host.front() == '@' || host.front() == ':') {
            return "address without a host";
        }
        return std::nullopt;
    }
    return "not an http or https address";
}

std::optional<std::string> refuseWebAddress(std::string_view url, Log& log, std::string_view who) {
    auto problem = webAddressProblem(url);
    if (problem) log.warn(std::string(who) + ": refused " + addressForLog(url) + ": " + *problem);
    return problem;
}

}  // namespace rt
