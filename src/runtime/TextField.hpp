#pragma once
// A box of text in one style. Lines break at "\n" and, with wordWrap, at the box's width
// (between any two characters, as Japanese text allows). Text is drawn from a glyph atlas,
// so changing it every frame creates no texture.

#include <cstdint>

#include "DisplayObject.hpp"
#include "TextStyle.hpp"

namespace rt {

// How a text wider than its box is shown.
enum class TextFit : uint8_t {
    // At the style's size, running past the box.
    None,
    // Drawn at the largest whole font size (and a matching outline) at which the widest line
    // fits the box's width and, for text of several lines, all lines fit its height. The
    // alignment holds: the text keeps its left, centre or right edge and, when the box is
    // not centred vertically, its first baseline (several lines: as far as the box leaves
    // room below them); when centred, its middle. Never below the field's minFitSize(): a
    // text that does not fit even there runs past its box at that size.
    Shrink,
};

class TextField : public DisplayObject {
public:
    TextField(const TextStyle* style, double width, double height)
        : DisplayObject(Kind::Text), width(width), height(height), style_(style) {}

    double width;
    double height;
    bool wordWrap = false;
    // Vertically: the first line's top at the box's top (false) or the lines centred (true).
    bool centerVertically = false;

    const std::string& text() const { return text_; }
    // Keeps the string's storage: assigning texts no longer than before allocates nothing.
    void setText(std::string_view text);
    // Room for texts of up to `bytes` bytes, so that the longest of the texts a field takes in
    // turn allocates nothing when it first comes, here or in the renderer's layout of it.
    void reserveText(size_t bytes) { text_.reserve(bytes); }
    // Bumped on every change of text or style, so renderers can cache their layout.
    uint32_t revision() const { return revision_; }

    TextFit fit() const { return fit_; }
    void setFit(TextFit fit) {
        if (fit == fit_) return;
        fit_ = fit;
        ++revision_;
    }

    // The smallest size a shrinking text goes down to (0: as small as it takes).
    int minFitSize() const { return minFitSize_; }
    void setMinFitSize(int size) {
        if (size == minFitSize_) return;
        minFitSize_ = size;
        ++revision_;
    }

    const TextStyle* style() const { return style_; }
    void setStyle(const TextStyle* style) {
        style_ = style;
        ++revision_;
    }

    Rect contentRect() const override { return {0, 0, width, height}; }

private:
    const TextStyle* style_;
    std::string text_;
    uint32_t revision_ = 0;
    TextFit fit_ = TextFit::None;
    int minFitSize_ = 0;
};

}  // namespace rt
