#pragma once
// The one rule for addresses we hand to the network or the system browser: http or https,
// a host, and printable ASCII only (callers percent-encode everything else).

#include <optional>
#include <string>
#include <string_view>

#include "runtime/Log.hpp"

namespace rt {

// Why the address is refused, or nothing when it is a usable http/https address.
std::optional<std::string> webAddressProblem(std::string_view url);

// The address as a log line may show it: no query or fragment (they may carry tokens or the
// player's message), no user name or password, no ";" path parameters (session ids),
// unprintable bytes escaped, long ones cut.
std::string addressForLog(std::string_view url);

// The address without a "user:password@" before its host: what the system browser is given,
// so that a page's link cannot hand a login to another program (or dress one host as another).
std::string withoutUserInfo(std::string_view url);

// webAddressProblem() that also logs "<who>: refused <address>: <why>" for a refused one.
std::optional<std::string> refuseWebAddress(std::string_view url, Log& log, std::string_view who);

// What the system browser is given for `url`, logged as "browser: ...": nothing when refused,
// else the address without its user name and password.
std::optional<std::string> browserAddress(std::string_view url, Log& log);

}  // namespace rt
