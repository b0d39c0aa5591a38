/*
 * Turns a field's text into positioned glyphs in three stages that share the line and character
 * lists: break the text at a font size, test the result against the box and search for a smaller
 * size if the field asks for it, then place a quad per glyph. Each size trial overwrites those
 * lists, so the chosen size must be broken again before placing. An update keeps the glyphs it
 * replaces, so that the area that differs can be computed afterwards. Measuring runs the first two
 * stages only and leaves the layout invalid.
 */
#include "runtime/gfx/TextLayout.hpp"

#include <algorithm>
#include <cmath>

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

// The style is compared by its address, not its contents. The text comes last, so its characters
// are compared only when all the cheaper checks agree.
bool TextLayout::upToDate(const TextField& f) const {
    return valid_ && f.revision() == revision_ && f.style() == style_ && f.width == width_ &&
           f.height == height_ && f.wordWrap == wordWrap_ &&
           f.centerVertically == centerVertically_ && f.fit() == fit_ && f.text() == text_;
}

void TextLayout::remember(const TextField& f) {
    valid_ = true;
    revision_ = f.revision();
    style_ = f.style();
    width_ = f.width;
    height_ = f.height;
    wordWrap_ = f.wordWrap;
    centerVertically_ = f.centerVertically;
    fit_ = f.fit();
    // As much room as the field keeps for its text (a character takes at least a byte), so
    // that a field reserved for its longest text is laid out again without allocating.
    size_t room = f.text().capacity();
    text_.reserve(room);
    chars_.reserve(room);
    // One more than the bytes, because a text made only of n line feeds gives n + 1 lines.
    lines_.reserve(room + 1);
    fill_.reserve(room);
    lastFill_.reserve(room);
    if (f.style() && f.style()->outline > 0) {
        outline_.reserve(room);
        lastOutline_.reserve(room);
    }
    text_.assign(f.text());
}

bool TextLayout::update(const TextField& field, GlyphAtlas& atlas) {
    if (upToDate(field)) return false;
    // Must be read before remember() sets valid_: it is false on the first layout and after
    // measure(), when the old glyph lists are no basis for comparison.
    hadGlyphs_ = valid_;
    // Swapping hands the current glyphs to the comparison lists without copying and gets the older
    // buffers back, which are cleared below and filled again.
    outline_.swap(lastOutline_);
    fill_.swap(lastFill_);
    remember(field);
    chars_.clear();
    lines_.clear();
    outline_.clear();
    fill_.clear();
    ink_ = {};
    fits_ = true;
    if (!field.style()) return true;
    const TextStyle& style = *field.style();
    size_ = style.size;
    fits_ = fitsAt(field, atlas, size_);
    if (!fits_ && field.fit() == TextFit::Shrink && field.width > 0) {
        size_ = shrunkSize(field, atlas);
        // The search leaves the lines of whichever size it tried last, so they are broken again at
        // the chosen one.
        fits_ = fitsAt(field, atlas, size_);
    }
    outlineWidth_ = 0;
    // The outline shrinks with the text but stays at least 1, since place() takes 0 as no outline:
    // an outline of 1 on size 20 shrunk to 8 gives 0.4, rounds to 0 and is raised to 1.
    if (style.outline > 0)
        outlineWidth_ = std::max(1, static_cast<int>(std::lround(style.outline * double(size_) /
                                                                 std::max(1, style.size))));
    place(field, atlas);
    return true;
}

namespace {

bool samePlace(const PlacedGlyph& a, const PlacedGlyph& b) {
    return a.glyph == b.glyph && a.x == b.x && a.y == b.y;
}

// The glyphs of `now` and `before` between their common first and last ones, added to `out`.
void addDiffering(const std::vector<PlacedGlyph>& before, const std::vector<PlacedGlyph>& now,
                  Rect& out) {
    size_t shorter = std::min(before.size(), now.size());
    size_t head = 0;
    while (head < shorter && samePlace(before[head], now[head])) ++head;
    // The tail stops where the head ended, so no glyph of the shorter list is matched twice and
    // the indexes stay in range. Left-aligned "125" becoming "129" with equal advances has a head
    // of 2 and a tail of 0, leaving just the 5 and the 9.
    size_t tail = 0;
    while (tail < shorter - head &&
           samePlace(before[before.size() - 1 - tail], now[now.size() - 1 - tail]))
        ++tail;
    // Both lists count: old places need clearing and new ones drawing. The old glyph pointers are
    // read here, so they must still be valid.
    for (const auto* list : {&before, &now})
        for (size_t i = head; i + tail < list->size(); ++i) {
            const PlacedGlyph& p = (*list)[i];
            out = out.united({p.x, p.y, static_cast<double>(p.glyph->src.w),
                              static_cast<double>(p.glyph->src.h)});
        }
}

}  // namespace

void TextLayout::measure(const TextField& field, GlyphAtlas& atlas) {
    valid_ = false;
    hadGlyphs_ = false;
    chars_.clear();
    lines_.clear();
    outline_.clear();
    fill_.clear();
    ink_ = {};
    fits_ = true;
    size_ = 0;
    if (!field.style()) return;
    size_ = field.style()->size;
    fits_ = fitsAt(field, atlas, size_);
    if (!fits_ && field.fit() == TextFit::Shrink && field.width > 0) {
        size_ = shrunkSize(field, atlas);
        fits_ = fitsAt(field, atlas, size_);
    }
}

float TextLayout::widestLine() const {
    float widest = 0;
    for (const Line& line : lines_) widest = std::max(widest, line.width);
    return widest;
}

bool TextLayout::changedInk(Rect& out) const {
    out = {};
    if (!hadGlyphs_) return false;
    addDiffering(lastOutline_, outline_, out);
    addDiffering(lastFill_, fill_, out);
    return true;
}

void TextLayout::newLine(bool keepOffLineStart) {
    int32_t line = static_cast<int32_t>(lines_.size());
    lines_.push_back({0});
    pen_ = 0;
    // Move the previous character down with the one that must not start the line.
    if (!keepOffLineStart || chars_.size() < 2 || chars_.back().line != line - 1) return;
    // The character moves only if another stays behind it, so the line just ended is not left
    // empty.
    if (chars_[chars_.size() - 2].line != line - 1) return;
    Char& last = chars_.back();
    last.line = line;
    last.penX = 0;
    pen_ = last.advance + spacing_;
}

void TextLayout::breakLines(const TextField& field, GlyphAtlas& atlas, int size) {
    const TextStyle& style = *field.style();
    chars_.clear();
    lines_.clear();
    spacing_ = static_cast<float>(style.letterSpacing * size / std::max(1, style.size));
    pen_ = 0;
    lines_.push_back({0});
    std::string_view text = field.text();
    for (size_t pos = 0; pos < text.size();) {
        char32_t ch = decodeUtf8(text, pos);
        // Dropped, so that a carriage return with a line feed makes one break.
        if (ch == U'\r') continue;
        if (ch == U'\n') {
            newLine(false);
            continue;
        }
        const GlyphMetrics* m = atlas.metrics(size, ch);
        if (!m) continue;
        // The first character of a line is placed even when it is wider than the box; fitsAt()
        // then reports the overflow.
        bool lineHasChars = pen_ > 0;
        // In a box 100 wide with advances of 30 and no spacing, the fourth character meets the pen
        // at 90 and wraps. If it is 。, the third goes down too, to 0, and 。 lands at 30.
        if (field.wordWrap && lineHasChars && pen_ + m->advance > field.width)
            newLine(offLineStart(ch));
        chars_.push_back({pen_, static_cast<int32_t>(lines_.size() - 1), ch, m->advance});
        pen_ += m->advance + spacing_;
    }
    // Widths wait until all the characters are placed, because a wrap can take one away from a
    // finished line. Spacing after the last character is not counted.
    for (const Char& c : chars_) {
        Line& line = lines_[static_cast<size_t>(c.line)];
        line.width = std::max(line.width, c.penX + c.advance);
    }
}

// Lays the lines out at that size and tells whether they fit the box.
bool TextLayout::fitsAt(const TextField& field, GlyphAtlas& atlas, int size) {
    breakLines(field, atlas, size);
    constexpr double SLACK = 0.01;
    for (const Line& line : lines_)
        if (line.width > field.width + SLACK) return false;
    // A single line is judged by its width alone, even if it is taller than the box.
    if (lines_.size() < 2) return true;
    const TextStyle& style = *field.style();
    double total =
        size * style.lineSpacing * static_cast<double>(lines_.size() - 1) + atlas.lineHeight(size);
    return total <= field.height + SLACK;
}

// The largest size below the style's that fits (at least 1, and at least the field's smallest
// size, where it may not fit), searched from a proportional guess.
int TextLayout::shrunkSize(const TextField& field, GlyphAtlas& atlas) {
    const TextStyle& style = *field.style();
    int full = std::max(1, style.size);
    int lowest = std::clamp(field.minFitSize(), 1, full);
    // Also keeps the clamp below valid, as its upper bound is full - 1.
    if (lowest >= full) return full;
    double widest = 0;
    // Reads the lines left by the caller's fitsAt() at the style's size, so no other size may be
    // tried in between.
    for (const Line& line : lines_) widest = std::max(widest, double(line.width));
    double ratio = widest > 0 ? field.width / widest : 1;
    if (lines_.size() > 1) {
        double total = full * style.lineSpacing * static_cast<double>(lines_.size() - 1) +
                       atlas.lineHeight(full);
        if (total > 0) ratio = std::min(ratio, field.height / total);
    }
    int size = std::clamp(static_cast<int>(full * ratio), lowest, full - 1);
    if (fitsAt(field, atlas, size)) {
        while (size + 1 < full && fitsAt(field, atlas, size + 1)) ++size;
    } else {
        while (size > lowest && !fitsAt(field, atlas, size - 1)) --size;
        // The loop stops with size - 1 fitting, so one more step down is due: if 12 and 11 fail
        // and 10 fits, it stops at 11 and this gives 10.
        if (size > lowest) --size;
    }
    return size;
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
    float lineStep = static_cast<float>(size_ * style.lineSpacing);
    float total = lineStep * static_cast<float>(lines_.size() - 1) +
                  static_cast<float>(atlas.lineHeight(size_));
    // Shrunk text keeps the first baseline the style's size would have; several lines only as
    // far as the box leaves room below them.
    float top = static_cast<float>(atlas.ascent(style.size) - atlas.ascent(size_));
    if (lines_.size() > 1)
        top = std::clamp(top, 0.0f, std::max(0.0f, static_cast<float>(field.height) - total));
    // Replaces the top chosen above; text taller than the box gets a negative top and sticks out
    // equally above and below.
    if (field.centerVertically) top = (static_cast<float>(field.height) - total) / 2;
    for (const Char& c : chars_) {
        // Negative for a line wider than the box: centred text then overhangs both sides,
        // right-aligned text the left one.
        float free = static_cast<float>(field.width) - lines_[static_cast<size_t>(c.line)].width;
        float shift = style.align == TextAlign::Left     ? 0
                      : style.align == TextAlign::Center ? free / 2
                                                         : free;
        float x = shift + c.penX;
        float y = top + lineStep * static_cast<float>(c.line);
        if (outlineWidth_ > 0) addQuad(outline_, atlas.glyph(size_, outlineWidth_, c.ch), x, y);
        addQuad(fill_, atlas.glyph(size_, 0, c.ch), x, y);
    }
}

}  // namespace rt
