/*
 * Holds the portal's pictures as SVG text inside the program and hands them out by file name, so
 * they need no files on disk. Raw string literals keep the quotes of the markup unescaped; the
 * text ends at the delimiter "svg", which must not appear in it after a closing bracket and before
 * a quote.
 */
#include "PortalArt.hpp"

namespace portal {

namespace {

// The game's palette: dark and milk chocolate, cream, strawberry, gold.
constexpr std::string_view CHOCO =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 120">
<rect x="8" y="14" width="184" height="96" rx="18" fill="#3b2012"/>
<rect x="4" y="8" width="184" height="96" rx="18" fill="#6b3a22"/>
<g fill="#85492b" stroke="#4a2716" stroke-width="3">
<rect x="18" y="20" width="46" height="32" rx="8"/><rect x="72" y="20" width="46" height="32" rx="8"/>
<rect x="126" y="20" width="46" height="32" rx="8"/><rect x="18" y="60" width="46" height="32" rx="8"/>
<rect x="72" y="60" width="46" height="32" rx="8"/><rect x="126" y="60" width="46" height="32" rx="8"/>
</g>
<path d="M24 26 h30" stroke="#b06d43" stroke-width="4" stroke-linecap="round"/>
<path d="M78 26 h30" stroke="#b06d43" stroke-width="4" stroke-linecap="round"/>
</svg>)svg";

// SVG paints in document order: the chimney comes before the building, whose walls then cover its
// foot, and the windows and door come after the walls.
constexpr std::string_view FACTORY =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 240 200">
<rect x="0" y="170" width="240" height="30" fill="#8fc36a"/>
<rect x="170" y="20" width="26" height="80" rx="6" fill="#7b4a2e"/>
<circle cx="190" cy="14" r="10" fill="#f6e7c8"/><circle cx="206" cy="6" r="7" fill="#f6e7c8"/>
<path d="M20 80 L60 50 L60 80 L100 50 L100 80 L140 50 L140 80 L180 50 L180 80 L220 80 L220 175 L20 175 Z"
 fill="#a8643c" stroke="#4a2716" stroke-width="5" stroke-linejoin="round"/>
<g fill="#f6e7c8" stroke="#4a2716" stroke-width="4">
<rect x="40" y="98" width="34" height="28" rx="6"/><rect x="103" y="98" width="34" height="28" rx="6"/>
<rect x="166" y="98" width="34" height="28" rx="6"/></g>
<rect x="100" y="138" width="40" height="37" rx="8" fill="#4a2716"/>
<path d="M8 176 Q120 150 232 176" fill="none" stroke="#6b3a22" stroke-width="8"/>
</svg>)svg";

// The frame's 4-wide stroke lies half outside its edge, so it spans 2 to 98 and is not cut off by
// the 100-wide viewBox.
constexpr std::string_view APP1 =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">
<rect x="4" y="4" width="92" height="92" rx="22" fill="#f3a6b5" stroke="#4a2716" stroke-width="4"/>
<circle cx="50" cy="54" r="26" fill="#6b3a22" stroke="#4a2716" stroke-width="4"/>
<path d="M30 46 Q50 30 70 46" fill="none" stroke="#f6e7c8" stroke-width="6" stroke-linecap="round"/>
<circle cx="50" cy="22" r="7" fill="#e8b84a" stroke="#4a2716" stroke-width="3"/>
</svg>)svg";

// The cup's right wall is at x = 26 + 42 = 68, where the handle's path starts; moving one means
// moving the other.
constexpr std::string_view APP2 =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">
<rect x="4" y="4" width="92" height="92" rx="22" fill="#e8b84a" stroke="#4a2716" stroke-width="4"/>
<path d="M26 40 h42 v26 a16 16 0 0 1 -16 16 h-10 a16 16 0 0 1 -16 -16 z" fill="#f6e7c8"
 stroke="#4a2716" stroke-width="4"/>
<path d="M68 48 a9 9 0 0 1 0 18" fill="none" stroke="#4a2716" stroke-width="4"/>
<path d="M30 44 h34 v6 h-34 z" fill="#6b3a22"/>
<path d="M40 30 q4 -8 0 -14 M52 30 q4 -8 0 -14" fill="none" stroke="#fff" stroke-width="3"
 stroke-linecap="round"/>
</svg>)svg";

struct Picture {
    std::string_view name;
    std::string_view svg;
};

// A new drawing can be found once it has a row here.
constexpr Picture PICTURES[] = {
    {"choco.svg", CHOCO},
    {"factory.svg", FACTORY},
    {"app1.svg", APP1},
    {"app2.svg", APP2},
};

}  // namespace

// The name must match in full, including case and ".svg". The returned view points at a literal,
// so it stays valid for the whole run.
std::optional<std::string_view> pictureNamed(std::string_view name) {
    for (const Picture& p : PICTURES)
        if (p.name == name) return p.svg;
    return std::nullopt;
}

}  // namespace portal
