#pragma once
// How a text field's characters look. Styles are named in the design data.

#include <cstdint>
#include <string>

#include "Geometry.hpp"

namespace rt {

enum class TextAlign : uint8_t { Left, Center, Right };

struct TextStyle {
    std::string name;
    // Font size in stage units (pixels of the 640 x 960 stage).
    int size = 24;
    Color color{1, 1, 1, 1};
    // An outline drawn around each glyph; 0 for none.
    int outline = 0;
    Color outlineColor{0, 0, 0, 1};
    TextAlign align = TextAlign::Left;
    // Distance between baselines as a multiple of the size.
    double lineSpacing = 1.25;
    // Extra space between characters, in stage units.
    double letterSpacing = 0;
};

}  // namespace rt
