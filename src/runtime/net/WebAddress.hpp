#pragma once
// The one rule for addresses we hand to the network or the system browser: http or https,
// a host, and printable ASCII only (callers percent-encode everything else).

#include <optional>
#include <string>
#include <string_view>

namespace rt {

// Why the address is refused, or nothing when it is a usable http/https address.
std::optional<std::string> webAddressProblem(std::string_view url);

// The address as a log line may show it: no query (it may carry tokens or the player's
// message), unprintable bytes escaped, long ones cut.
std::string addressForLog(std::string_view url);

}  // namespace rt
