#pragma once
// The addresses of the portal's share and review pages. The game only opens them in the
// system browser; the page does the posting, told whether the service's app is installed.
#include <cstdint>
#include <string>
#include <string_view>

namespace ShareLinks {

// UTF-8 bytes as they go into in_msg: ASCII letters, digits and @-_.*+/ stay, every other byte
// becomes %XX in upper case (a line break is %0A).
std::string encodeMessage(std::string_view message);

// The three share pages; the Facebook path keeps its double slash, as the portal expects.
std::string twitterPath(int32_t appId, int32_t installed, std::string_view message);
std::string linePath(int32_t appId, int32_t installed, std::string_view message);
std::string facebookPath(int32_t appId, int32_t installed, std::string_view message);
std::string reviewPath(int32_t appId);

}  // namespace ShareLinks
