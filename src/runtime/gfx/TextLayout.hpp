#pragma once
// The glyph positions of one text field, kept between frames and laid out again only when
// the field's text, style, box or fit changed.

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
    // Breaks the lines and chooses the size only, from the glyphs' metrics: widestLine(),
    // fontSize() and fits() answer, but no glyph is placed or rendered. The next update lays
    // the field out afresh.
    void measure(const TextField& field, GlyphAtlas& atlas);

    // Drawn first: the outline glyphs (empty without an outline), then the fill glyphs.
    const std::vector<PlacedGlyph>& outline() const { return outline_; }
    const std::vector<PlacedGlyph>& fill() const { return fill_; }
    // Where the glyphs lie in the field's space (text may run past the box).
    const Rect& inkBounds() const { return ink_; }
    // Where the glyphs differ from those of the layout the last update replaced, in the
    // field's space: the glyphs between those the two share at the start and at the end, in
    // the same places (a counter's last digits). False when there was none to compare with.
    bool changedInk(Rect& out) const;
    size_t lineCount() const { return lines_.size(); }
    // The font size the text is drawn at: the style's, or smaller when shrunk to fit.
    int fontSize() const { return size_; }
    // The advance width of the widest line, in the field's space.
    float widestLine() const;
    // Whether the text lies within the box's width (and, for several lines, its height).
    bool fits() const { return fits_; }

    uint64_t lastUsedFrame = 0;

private:
    struct Char {
        float penX;
        int32_t line;
        char32_t ch;
        float advance;
    };
    struct Line {
        float width;
    };

    bool upToDate(const TextField& field) const;
    void remember(const TextField& field);
    void breakLines(const TextField& field, GlyphAtlas& atlas, int size);
    void newLine(bool keepOffLineStart);
    bool fitsAt(const TextField& field, GlyphAtlas& atlas, int size);
    int shrunkSize(const TextField& field, GlyphAtlas& atlas);
    void place(const TextField& field, GlyphAtlas& atlas);
    void addQuad(std::vector<PlacedGlyph>& out, const Glyph* g, float x, float y);

    // What the layout was made from; the text is compared too, since a field created at the
    // address of a destroyed one may reach the same revision.
    bool valid_ = false;
    uint32_t revision_ = 0;
    const TextStyle* style_ = nullptr;
    double width_ = 0, height_ = 0;
    bool wordWrap_ = false, centerVertically_ = false;
    TextFit fit_ = TextFit::None;
    std::string text_;

    std::vector<Char> chars_;
    std::vector<Line> lines_;
    std::vector<PlacedGlyph> outline_;
    std::vector<PlacedGlyph> fill_;
    // The glyphs before the last update, while they are worth comparing.
    bool hadGlyphs_ = false;
    std::vector<PlacedGlyph> lastOutline_;
    std::vector<PlacedGlyph> lastFill_;
    Rect ink_;
    float pen_ = 0;
    float spacing_ = 0;
    int size_ = 0;
    int outlineWidth_ = 0;
    bool fits_ = true;
};

}  // namespace rt
