/*
 * Builds the portal's share and review paths, each without scheme or host. The three share
 * functions differ just in page and flag name; sharePath joins the parts and puts the message
 * last, escaped by encodeMessage so that it cannot end the query value early. Nothing here keeps
 * state.
 */
#include "online/ShareLinks.hpp"

namespace ShareLinks {
namespace {

bool keptAsIs(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("@-_.*+/").find(static_cast<char>(c)) != std::string_view::npos;
}

std::string sharePath(std::string_view page, std::string_view flagName, int32_t appId,
                      int32_t installed, std::string_view message) {
    std::string path(page);
    path += "?app_id=" + std::to_string(appId);
    path += "&";
    path += flagName;
    path += "=" + std::to_string(installed);
    path += "&in_msg=";
    path += encodeMessage(message);
    return path;
}

}  // namespace

std::string encodeMessage(std::string_view message) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    // Room for the worst case, where each byte becomes three characters, so appending never
    // reallocates.
    out.reserve(message.size() * 3);
    for (char ch : message) {
        // Unsigned, because a negative char shifted right would index before HEX. Byte 0xE3 gives
        // E from the high four bits and 3 from the low: "%E3".
        auto c = static_cast<unsigned char>(ch);
        if (keptAsIs(c)) {
            out += ch;
            continue;
        }
        out += '%';
        out += HEX[c >> 4];
        out += HEX[c & 0x0F];
    }
    return out;
}

std::string twitterPath(int32_t appId, int32_t installed, std::string_view message) {
    return sharePath("/api_v1/tw_ver2.php", "tw_ins", appId, installed, message);
}

std::string linePath(int32_t appId, int32_t installed, std::string_view message) {
    return sharePath("/api_v1/line.php", "line_ins", appId, installed, message);
}

std::string facebookPath(int32_t appId, int32_t installed, std::string_view message) {
    return sharePath("/api_v1//fb.php", "fb_ins", appId, installed, message);
}

std::string reviewPath(int32_t appId) {
    return "/api_v1/review.php?app_id=" + std::to_string(appId);
}

}  // namespace ShareLinks
