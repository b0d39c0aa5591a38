#pragma once
// The glyph positions of one text field, kept between frames and laid out again only when
// the field's text, style or box changed.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Geometry.hpp"
#include "runtime/TextField.hpp"

namespace rt {

class GlyphAtlas;
struct Glyph;

struct PlacedGlyph {
    float x;  // top-left in the field's space
    float y;
    const Glyph* glyph;
};

class TextLayout {
public:
    // Lays the field out when it changed since the last call; true when it did.
    bool update(const TextField& field, GlyphAtlas& atlas);

    // Drawn first: the outline glyphs (empty without an outline), then the fill glyphs.
    const std::vector<PlacedGlyph>& outline() const { return outline_; }
    const std::vector<PlacedGlyph>& fill() const { return fill_; }
    // Where the glyphs lie in the field's space (text may run past the box).
    const Rect& inkBounds() const { return ink_; }
    size_t lineCount() const { return lines_.size(); }

    uint64_t lastUsedFrame = 0;

private:
    struct Char {
        float penX;
        int32_t line;
        const Glyph* fill;
        const Glyph* outline;
    };
    struct Line {
        float width;
    };

    bool upToDate(const TextField& field) const;
    void remember(const TextField& field);
    void breakLines(const TextField& field, GlyphAtlas& atlas);
    void newLine(bool keepOffLineStart);
    void place(const TextField& field, GlyphAtlas& atlas);
    void addQuad(std::vector<PlacedGlyph>& out, const Glyph* g, float x, float y);

    // What the layout was made from; the text is compared too, since a field created at the
    // address of a destroyed one may reach the same revision.
    bool valid_ = false;
    uint32_t revision_ = 0;
    const TextStyle* style_ = nullptr;
    double width_ = 0, height_ = 0;
    bool wordWrap_ = false, centerVertically_ = false;
    std::string text_;

    std::vector<Char> chars_;
    std::vector<Line> lines_;
    std::vector<PlacedGlyph> outline_;
    std::vector<PlacedGlyph> fill_;
    Rect ink_;
    float pen_ = 0;
    float spacing_ = 0;
};

}  // namespace rt
