#pragma once
// The renderer's scan and damage (see RenderParts.hpp). The walk that draws nothing hands it
// every leaf: it digests the picture leaf by leaf and notes the last opaque leaf that hides all
// the stage shows (a loading cover: nothing under it is drawn, decoded or laid out). At the end
// it compares the leaves with the last drawn frame's (LeafChanges.hpp) and gives the regions
// that must be drawn again, or says that all of it must: a leaf of unknown extent changed, or
// most of the picture did. A region under the opaque core of a leaf that stayed the same above
// the change is not drawn; a text whose digits alone changed is drawn again where they differ.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/gfx/LeafChanges.hpp"
#include "runtime/gfx/RenderParts.hpp"
#include "runtime/gfx/SubtreeBounds.hpp"

namespace rt {

class DisplayObject;
class Painter;

class DamageScan {
public:
    DamageScan(const FrameState& frame, Painter& painter);

    // A new scan; the frame's settings are mixed in next.
    void begin();
    void mix(uint64_t v) { digest_.mix(v); }
    void mix(double v) { digest_.mix(v); }
    FrameDigest& digest() { return digest_; }
    // Leaf number `index` (from 1, in drawing order) at matrix m and colour c, inside the
    // scissor of FrameState.
    void leaf(const DisplayObject& obj, const Affine& m, const Color& c, uint64_t index);
    // Where each container's leaves lie, opened and closed by the walk.
    SubtreeBounds& subtrees() { return subtrees_; }

    // Ends the scan: true when the whole picture is drawn (as it must be when `mustDraw`),
    // else the regions that changed are dirty() (none: the frame need not be drawn).
    bool finish(bool mustDraw);
    const std::vector<Rect>& dirty() const { return dirty_; }
    // The whole frame as the one region.
    void dirtyAll(const Rect& frame);

    // The leaf that hides the whole picture (0: none): nothing before it is drawn.
    uint64_t coverLeaf() const { return coverLeaf_; }
    // The last leaf, at or after the cover, whose solid part holds all of the region (null:
    // none): nothing under it is drawn, nor the region cleared for it.
    const DisplayObject* coveringLeaf(const Rect& area) const;

private:
    bool hidesPicture(const DisplayObject& obj, const Affine& m, const Color& c) const;
    uint64_t digestContent(const DisplayObject& obj, const Affine& m, const Color& c);
    void solidParts(const DisplayObject& obj, const Affine& m, const Color& c, Rect& solid,
                    Rect& core) const;
    bool findChanges();
    const Rect* changedGlyphs(const LeafChanges::Change& c) const;
    void addShown(const LeafChanges::Change& c, const Rect& r, size_t covers, int cuts);
    void addDirty(Rect r, int cuts = 0);

    const FrameState& f_;
    Painter& painter_;
    // A digest of the frame's settings, every scissor and every leaf, and the last drawn
    // frame's.
    FrameDigest digest_;
    uint64_t lastDigest_ = 0;
    uint64_t coverLeaf_ = 0;
    // Each leaf of the scan, this frame's and the last drawn one's, what differs between them
    // and the regions drawn again.
    std::vector<LeafRecord> leaves_;
    std::vector<LeafRecord> lastLeaves_;
    LeafChanges changes_;
    std::vector<LeafChanges::Change> changed_;
    // This frame's texts laid out again, by leaf index: the target pixels where their glyphs
    // differ from the last frame's.
    struct InkChange {
        size_t leaf;
        Rect rect;
    };
    std::vector<InkChange> inkChanges_;
    // This frame's leaves with an opaque core, by index.
    std::vector<size_t> solidLeaves_;
    std::vector<Rect> dirty_;
    SubtreeBounds subtrees_;
    bool haveFrame_ = false;
};

}  // namespace rt
