#pragma once
// The pictures of the portal's pages, as SVG documents served under /img/.

#include <optional>
#include <string_view>

namespace portal {

// The picture of that file name ("choco.svg"), or nothing.
std::optional<std::string_view> pictureNamed(std::string_view name);

}  // namespace portal
