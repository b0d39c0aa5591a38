#include "runtime/gfx/DamageScan.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "runtime/Bitmap.hpp"
#include "runtime/ImageLibrary.hpp"
#include "runtime/TextField.hpp"
#include "runtime/gfx/Painter.hpp"

namespace rt {

namespace {

// What of `r` lies outside `hole`, which overlaps it: bands above and below, then its sides
// between them (empty ones where `hole` reaches an edge).
std::array<Rect, 4> piecesOutside(const Rect& r, const Rect& hole) {
    double top = std::max(r.y, hole.y), bottom = std::min(r.y + r.h, hole.y + hole.h);
    return {Rect{r.x, r.y, r.w, hole.y - r.y},
            Rect{r.x, hole.y + hole.h, r.w, r.y + r.h - (hole.y + hole.h)},
            Rect{r.x, top, hole.x - r.x, bottom - top},
            Rect{hole.x + hole.w, top, r.x + r.w - (hole.x + hole.w), bottom - top}};
}

}  // namespace

DamageScan::DamageScan(const FrameState& frame, Painter& painter) : f_(frame), painter_(painter) {
    // Room for the leaves of a busy screen, so that steady frames allocate nothing.
    leaves_.reserve(4096);
    lastLeaves_.reserve(4096);
    changes_.reserve(4096);
    changed_.reserve(2 * 4096);
    solidLeaves_.reserve(512);
    inkChanges_.reserve(256);
    subtrees_.reserve(4096, 64);
    dirty_.reserve(64);
}

void DamageScan::begin() {
    coverLeaf_ = 0;
    leaves_.clear();
    solidLeaves_.clear();
    subtrees_.clear();
    inkChanges_.clear();
    digest_.value = FrameDigest::START;
}

bool DamageScan::finish(bool mustDraw) {
    // The frame's own settings and every scissor are in the digest; the leaves compare one by
    // one.
    bool whole = mustDraw || digest_.value != lastDigest_ || !findChanges();
    lastDigest_ = digest_.value;
    lastLeaves_.swap(leaves_);
    return whole;
}

void DamageScan::dirtyAll(const Rect& frame) {
    dirty_.clear();
    dirty_.push_back(frame);
}

void DamageScan::leaf(const DisplayObject& obj, const Affine& m, const Color& c, uint64_t index) {
    if (hidesPicture(obj, m, c)) coverLeaf_ = index;
    uint64_t before = digest_.value;
    digest_.value = FrameDigest::START;
    uint64_t shape = digestContent(obj, m, c);
    uint64_t own = digest_.value;
    digest_.value = before;
    // Where the leaf may put pixels: its box (a text only where its glyphs are: a counter
    // right-aligned in a wide field changes its digits, not the field), a pixel more for
    // filtering, inside the scissor it is drawn in.
    Rect box = obj.contentRect();
    bool known = true;
    Rect ink;
    bool inkChanged = false;
    if (obj.kind() == DisplayObject::Kind::Text) {
        const auto& field = static_cast<const TextField&>(obj);
        TextLayout* found = painter_.findLayout(field);
        bool blank = !field.style() || field.text().empty();
        if (found) {
            // Kept while shown, though a region's walk may pass it by; laid out even while
            // blank, so that its glyphs are always the last frame's.
            TextLayout& layout = *found;
            layout.lastUsedFrame = f_.frame;
            inkChanged = layout.update(field, painter_.atlas()) && layout.changedInk(ink);
            box = blank ? Rect{} : layout.inkBounds();
        } else if (blank) {
            box = Rect{};  // draws nothing
        } else {
            known = false;  // never laid out: its ink is not known
        }
    }
    auto pixels = [&](const Rect& local) {
        if (local.empty()) return Rect{};  // nothing at all puts no pixels anywhere
        Rect r = m.mapRect(local);
        return wholePixels({r.x - 2, r.y - 2, r.w + 4, r.h + 4}).intersected(f_.scissor);
    };
    if (inkChanged) inkChanges_.push_back({leaves_.size(), pixels(ink)});
    Rect solid, core;
    solidParts(obj, m, c, solid, core);
    if (!core.empty()) solidLeaves_.push_back(leaves_.size());
    leaves_.push_back({&obj, own, known ? pixels(box) : Rect{0, 0, -1, -1}, solid, core, shape});
    subtrees_.addLeaf(leaves_.back().bounds);
}

// The pixels a leaf surely replaces outright: an opaque image drawn plainly at its own size,
// upright, inside the scissor (empty for any other leaf); and those whose colour it surely
// sets, its image's opaque core drawn so. SDL truncates the corner, so only whole pixels inside
// both truncations count.
void DamageScan::solidParts(const DisplayObject& obj, const Affine& m, const Color& c, Rect& solid,
                            Rect& core) const {
    solid = core = Rect{};
    if (obj.kind() != DisplayObject::Kind::Bitmap || c.r < 1 || c.g < 1 || c.b < 1 || c.a < 1 ||
        !upright(m) || m.a != 1 || m.d != 1)
        return;
    const auto& b = static_cast<const Bitmap&>(obj);
    if (!b.image()) return;
    SDL_Rect inner = painter_.images().core(*b.image());
    if (inner.w <= 0 || inner.h <= 0) return;
    Rect local = b.contentRect();
    if (local.w != b.image()->width || local.h != b.image()->height) return;
    Point p = m.apply({local.x, local.y});
    auto x0 = static_cast<float>(p.x), y0 = static_cast<float>(p.y);
    double left = std::ceil(x0) + inner.x, top = std::ceil(y0) + inner.y;
    double right = std::floor(x0) + inner.x + inner.w, bottom = std::floor(y0) + inner.y + inner.h;
    if (right <= left || bottom <= top) return;
    core = Rect{left, top, right - left, bottom - top}.intersected(f_.scissor);
    if (painter_.images().opaque(*b.image())) solid = core;
}

// The last leaf, at or after a full-picture cover, whose solid part holds all of the region
// (null: none).
const DisplayObject* DamageScan::coveringLeaf(const Rect& area) const {
    for (auto it = solidLeaves_.rbegin(); it != solidLeaves_.rend(); ++it) {
        if (*it + 1 < coverLeaf_) break;
        if (lastLeaves_[*it].solid.holds(area)) return lastLeaves_[*it].obj;
    }
    return nullptr;
}

// Compares this frame's leaves with the last drawn frame's (LeafChanges.hpp); false when the
// whole picture must be drawn (a leaf of unknown extent changed, or most of the picture
// changed), else the changed regions are in dirty_.
bool DamageScan::findChanges() {
    dirty_.clear();
    if (!changes_.compare(lastLeaves_, leaves_, changed_)) return false;
    for (size_t i = 0; i < changed_.size(); ++i) {
        const LeafChanges::Change& c = changed_[i];
        const Rect* glyphs = changedGlyphs(c);
        if (!glyphs) {
            addShown(c, c.rect, solidLeaves_.size(), 0);
            continue;
        }
        if (!glyphs->empty()) addShown(c, *glyphs, solidLeaves_.size(), 0);
        // The text's other place (before or now) lies in its glyphs' too.
        while (i + 1 < changed_.size() && changed_[i + 1].before == c.before &&
               changed_[i + 1].now == c.now)
            ++i;
    }
    double area = 0;
    for (const Rect& d : dirty_) area += d.w * d.h;
    // Past most of the picture, one whole redraw is cheaper than many pieces.
    return area < 0.6 * f_.frameW * f_.frameH;
}

// A text drawn as before but for some of its glyphs (a counter's last digits): where those
// differ (null: any other change).
const Rect* DamageScan::changedGlyphs(const LeafChanges::Change& c) const {
    if (!c.inPlace || c.before < 0 || c.now < 0) return nullptr;
    uint64_t shape = leaves_[static_cast<size_t>(c.now)].shape;
    if (shape == 0 || shape != lastLeaves_[static_cast<size_t>(c.before)].shape) return nullptr;
    for (const InkChange& ink : inkChanges_)
        if (ink.leaf == static_cast<size_t>(c.now)) return &ink.rect;
    return nullptr;
}

// Adds the part of a change that can show: none of it under the opaque core of a leaf that is
// the same in both frames and drawn above the changed leaf in each (a popup's panel over the
// animated factory). A change partly under such a core keeps the pieces outside it, looked at
// again under the leaves below it (`covers`: how many of solidLeaves_ are still to look at),
// a few cuts deep. Called before the lists swap: leaves_ is this frame's.
void DamageScan::addShown(const LeafChanges::Change& c, const Rect& r, size_t covers, int cuts) {
    constexpr int MAX_CUTS = 3;
    while (covers > 0) {
        size_t index = solidLeaves_[--covers];
        if (c.now >= 0 && static_cast<int32_t>(index) <= c.now) break;
        const LeafRecord& cover = leaves_[index];
        const Rect& s = cover.core;
        if (!s.intersects(r)) continue;
        int32_t before = changes_.beforeOf(index);
        if (before < 0 || (c.before >= 0 && before <= c.before) ||
            lastLeaves_[static_cast<size_t>(before)].digest != cover.digest)
            continue;
        if (s.holds(r)) return;
        if (cuts == MAX_CUTS) break;
        for (const Rect& piece : piecesOutside(r, s))
            if (!piece.empty()) addShown(c, piece, covers, cuts + 1);
        return;
    }
    addDirty(r);
}

// Regions that overlap, or touch with little to gain from keeping them apart, become one;
// where their union would draw much more than both (a wave across a bar), the new one keeps
// only its part outside the other. Pieces are cut at most a few times over (`cuts` so far);
// past that regions only join, which always ends.
void DamageScan::addDirty(Rect r, int cuts) {
    constexpr int MAX_CUTS = 3;
    bool split = cuts < MAX_CUTS;
    constexpr size_t MAX_REGIONS = 16;
    // Pixels a union may add before two regions are kept apart: about one tree walk's cost.
    constexpr double SMALL_WASTE = 8192;
    for (size_t i = 0; i < dirty_.size();) {
        const Rect d = dirty_[i];
        bool touch = r.x <= d.x + d.w && d.x <= r.x + r.w && r.y <= d.y + d.h && d.y <= r.y + r.h;
        if (!touch) {
            ++i;
            continue;
        }
        Rect u = r.united(d), o = r.intersected(d);
        double overlap = o.empty() ? 0 : o.w * o.h;
        double waste = u.w * u.h - (r.w * r.h + d.w * d.h - overlap);
        if (!split || waste <= SMALL_WASTE) {
            r = u;
            dirty_.erase(dirty_.begin() + static_cast<long>(i));
            i = 0;
            continue;
        }
        if (overlap > 0) {
            for (const Rect& piece : piecesOutside(r, d))
                if (!piece.empty()) addDirty(piece, cuts + 1);
            return;
        }
        ++i;  // beside it, kept apart
    }
    if (dirty_.size() < MAX_REGIONS) {
        dirty_.push_back(r);
        return;
    }
    // Too many pieces: this one joins the region it grows least, then that one merges on.
    size_t best = 0;
    double bestGrowth = 0;
    for (size_t i = 0; i < dirty_.size(); ++i) {
        Rect u = dirty_[i].united(r);
        double growth = u.w * u.h - dirty_[i].w * dirty_[i].h;
        if (i == 0 || growth < bestGrowth) {
            best = i;
            bestGrowth = growth;
        }
    }
    Rect joined = dirty_[best].united(r);
    dirty_.erase(dirty_.begin() + static_cast<long>(best));
    addDirty(joined, MAX_CUTS);
}

// Returns, for a text, the digest of all but its text (0 for other leaves).
uint64_t DamageScan::digestContent(const DisplayObject& obj, const Affine& m, const Color& c) {
    digest_.mix(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&obj)));
    digest_.mix(static_cast<uint64_t>(obj.kind()));
    for (double v :
         {m.a, m.b, m.c, m.d, m.tx, m.ty, double{c.r}, double{c.g}, double{c.b}, double{c.a}})
        digest_.mix(v);
    switch (obj.kind()) {
        case DisplayObject::Kind::Bitmap: {
            const auto& b = static_cast<const Bitmap&>(obj);
            digest_.mix(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(b.image())));
            digest_.mix(uint64_t{b.smoothing});
            return 0;
        }
        case DisplayObject::Kind::Rect: {
            const auto& r = static_cast<const RectShape&>(obj);
            for (double v : {r.width, r.height, r.radius, double{r.fill.r}, double{r.fill.g},
                             double{r.fill.b}, double{r.fill.a}})
                digest_.mix(v);
            return 0;
        }
        case DisplayObject::Kind::Text: {
            const auto& t = static_cast<const TextField&>(obj);
            digest_.mix(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(t.style())));
            digest_.mix(t.width);
            digest_.mix(t.height);
            digest_.mix(uint64_t{t.wordWrap} | uint64_t{t.centerVertically} << 1);
            uint64_t shape = digest_.value | 1;
            digest_.mix(uint64_t{t.revision()});
            return shape;
        }
        default:
            return 0;
    }
}

// Whether the object is opaque, upright and covers all that the stage shows.
bool DamageScan::hidesPicture(const DisplayObject& obj, const Affine& m, const Color& c) const {
    if (c.a < 1 || !upright(m) || f_.scissor.x != f_.picture.x || f_.scissor.y != f_.picture.y ||
        f_.scissor.w != f_.picture.w || f_.scissor.h != f_.picture.h)
        return false;
    bool opaque = false;
    if (obj.kind() == DisplayObject::Kind::Rect) {
        const auto& r = static_cast<const RectShape&>(obj);
        opaque = r.radius <= 0 && r.fill.a * c.a >= 1;
    } else if (obj.kind() == DisplayObject::Kind::Bitmap) {
        const auto& b = static_cast<const Bitmap&>(obj);
        opaque = b.image() && painter_.images().opaque(*b.image());
    }
    if (!opaque) return false;
    return m.mapRect(obj.contentRect()).holds(f_.picture);
}

}  // namespace rt
