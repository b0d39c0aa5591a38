/*
 * Decides whether a text is a plain host name with an optional port. isHostName cuts the port off
 * first, then hands the dot-separated labels one by one to isLabel, so the length limits apply to
 * the name without its port.
 */
#include "program/HostName.hpp"

#include <cctype>

namespace {

constexpr size_t MAX_HOST_LENGTH = 253;
constexpr size_t MAX_LABEL_LENGTH = 63;

bool isLabel(std::string_view label) {
    if (label.empty() || label.size() > MAX_LABEL_LENGTH) return false;
    if (label.front() == '-' || label.back() == '-') return false;
    for (char c : label)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
    return true;
}

bool isPort(std::string_view port) {
    if (port.empty() || port.size() > 5) return false;
    // Five digits at most reach the sum, so it stays within 99999 and cannot overflow.
    unsigned value = 0;
    for (char c : port) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value >= 1 && value <= 65535;
}

}  // namespace

bool isHostName(std::string_view host) {
    size_t colon = host.find(':');
    if (colon != std::string_view::npos) {
        if (!isPort(host.substr(colon + 1))) return false;
        host = host.substr(0, colon);
    }
    if (host.empty() || host.size() > MAX_HOST_LENGTH) return false;
    // An empty label is refused, so "a..b", ".a" and "a." all fail.
    while (true) {
        size_t dot = host.find('.');
        if (!isLabel(host.substr(0, dot))) return false;
        if (dot == std::string_view::npos) return true;
        host.remove_prefix(dot + 1);
    }
}
