#pragma once
// What the scheme probes accept: a bare scheme ("fb") or an address in it ("fb://",
// "twitter://post?message=x"), both reduced to the lower-case scheme name.

#include <optional>
#include <string>
#include <string_view>

namespace rt {

// The scheme, or nothing when it is not one: a letter, then letters, digits, '+', '-', '.'.
std::optional<std::string> schemeName(std::string_view schemeOrUrl);

}  // namespace rt
