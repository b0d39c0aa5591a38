/*
 * Judges whether an address may go to the network or the browser. webAddressProblem() holds the
 * rule, refuseWebAddress() adds the log line and browserAddress() also strips a login. Mind the
 * empty optional: from the first two it means accepted, from browserAddress() refused.
 */
#include "runtime/net/WebAddress.hpp"

#include <array>
#include <cctype>

namespace rt {

namespace {

// Long enough for any page of ours, short enough that a runaway string is caught.
constexpr size_t MAX_URL_LENGTH = 8192;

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
    // Without a delimiter `end` is npos and substr() takes everything. "example.com:80/a?b" gives
    // "example.com:80", port included.
    size_t end = rest.find_first_of("/?#");
    return rest.substr(0, end);
}

}  // namespace

std::optional<std::string> webAddressProblem(std::string_view url) {
    if (url.empty()) return "empty address";
    if (url.size() > MAX_URL_LENGTH) return "address longer than 8192 characters";
    if (!isPrintableAscii(url)) return "address with spaces, control or non-ASCII characters";
    // At most one scheme can match, as the two differ at their fifth character, so the first match
    // settles the answer.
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

std::optional<std::string> browserAddress(std::string_view url, Log& log) {
    if (refuseWebAddress(url, log, "browser")) return std::nullopt;
    std::string address = withoutUserInfo(url);
    // A changed length is the sign that a login was cut out.
    if (address.size() != url.size())
        log.warn("browser: dropped the user name and password of " + addressForLog(url));
    return address;
}

}  // namespace rt
