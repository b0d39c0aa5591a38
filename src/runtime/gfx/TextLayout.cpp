#include "runtime/gfx/TextLayout.hpp"

#include <algorithm>

#include "runtime/gfx/GlyphAtlas.hpp"
#include "runtime/gfx/Utf8.hpp"

namespace rt {

namespace {

// Characters that should not begin a line: the character before them moves down too.
bool offLineStart(char32_t ch) {
    static constexpr char32_t CLOSERS[] = {U'、', U'。', U'」', U'』', U'）', U'！', U'？', U'，',
                                           U'．', U'ー', U'…',  U',',  U'.',  U'!',  U'?'};
    return std::find(std::begin(CLOSERS), std::end(CLOSERS), ch) != std::end(CLOSERS);
}

}  // namespace

bool TextLayout::upToDate(const TextField& f) const {
    return valid_ && f.revision() == revision_ && f.style() == style_ && f.width == width_ &&
           f.height == height_ && f.wordWrap == wordWrap_ &&
           f.centerVertically == centerVertically_ && f.text() == text_;
}

void TextLayout::remember(const TextField& f) {
    valid_ = true;
    revision_ = f.revision();
    style_ = f.style();
    width_ = f.width;
    height_ = f.height;
    wordWrap_ = f.wordWrap;
    centerVertically_ = f.centerVertically;
    text_.assign(f.text());
}

bool TextLayout::update(const TextField& field, GlyphAtlas& atlas) {
    if (upToDate(field)) return false;
    remember(field);
    chars_.clear();
    lines_.clear();
    outline_.clear();
    fill_.clear();
    ink_ = {};
    if (!field.style()) return true;
    breakLines(field, atlas);
    place(field, atlas);
    return true;
}

void TextLayout::newLine(bool keepOffLineStart) {
    int32_t line = static_cast<int32_t>(lines_.size());
    lines_.push_back({0});
    pen_ = 0;
    // Move the previous character down with the one that must not start the line.
    if (!keepOffLineStart || chars_.size() < 2 || chars_.back().line != line - 1) return;
    if (chars_[chars_.size() - 2].line != line - 1) return;
    Char& last = chars_.back();
    last.line = line;
    last.penX = 0;
    pen_ = (last.fill ? last.fill->advance : 0) + spacing_;
}

void TextLayout::breakLines(const TextField& field, GlyphAtlas& atlas) {
    const TextStyle& style = *field.style();
    spacing_ = static_cast<float>(style.letterSpacing);
    pen_ = 0;
    lines_.push_back({0});
    std::string_view text = field.text();
    for (size_t pos = 0; pos < text.size();) {
        char32_t ch = decodeUtf8(text, pos);
        if (ch == U'\r') continue;
        if (ch == U'\n') {
            newLine(false);
            continue;
        }
        const Glyph* g = atlas.glyph(style.size, 0, ch);
        if (!g) continue;
        bool lineHasChars = pen_ > 0;
        if (field.wordWrap && lineHasChars && pen_ + g->advance > field.width)
            newLine(offLineStart(ch));
        const Glyph* o = style.outline > 0 ? atlas.glyph(style.size, style.outline, ch) : nullptr;
        chars_.push_back({pen_, static_cast<int32_t>(lines_.size() - 1), g, o});
        pen_ += g->advance + spacing_;
    }
    for (const Char& c : chars_) {
        Line& line = lines_[static_cast<size_t>(c.line)];
        line.width = std::max(line.width, c.penX + c.fill->advance);
    }
}

void TextLayout::addQuad(std::vector<PlacedGlyph>& out, const Glyph* g, float x, float y) {
    if (!g || g->page < 0) return;
    float gx = x + static_cast<float>(g->offsetX);
    float gy = y + static_cast<float>(g->offsetY);
    out.push_back({gx, gy, g});
    ink_ = ink_.united({gx, gy, static_cast<double>(g->src.w), static_cast<double>(g->src.h)});
}

void TextLayout::place(const TextField& field, GlyphAtlas& atlas) {
    const TextStyle& style = *field.style();
    float lineStep = static_cast<float>(style.size * style.lineSpacing);
    float top = 0;
    if (field.centerVertically) {
        float total = lineStep * static_cast<float>(lines_.size() - 1) +
                      static_cast<float>(atlas.lineHeight(style.size));
        top = (static_cast<float>(field.height) - total) / 2;
    }
    for (const Char& c : chars_) {
        float free = static_cast<float>(field.width) - lines_[static_cast<size_t>(c.line)].width;
        float shift = style.align == TextAlign::Left     ? 0
                      : style.align == TextAlign::Center ? free / 2
                                                         : free;
        float x = shift + c.penX;
        float y = top + lineStep * static_cast<float>(c.line);
        addQuad(outline_, c.outline, x, y);
        addQuad(fill_, c.fill, x, y);
    }
}

}  // namespace rt
