#pragma once
// Turns the display tree into pixels. The tree only describes what to draw; a renderer walks
// it each frame. Invisible objects are skipped, and so are objects wholly outside the
// visible area.

#include <cstdint>
#include <string>

namespace rt {

class Stage;

enum class RenderQuality : uint8_t { Low, High };

struct RenderStats {
    uint64_t texturesCreated = 0;  // since start
    uint32_t drawCalls = 0;        // in the last frame
    uint32_t objectsDrawn = 0;     // in the last frame
    // Frames not drawn nor presented again since start, since nothing in the picture changed.
    uint64_t framesUnchanged = 0;
    // Frames of which only the changed regions were drawn again, since start.
    uint64_t framesPartial = 0;
    // Pixels of the regions drawn in the last frame drawn (the whole frame for a whole one).
    uint64_t pixelsDrawn = 0;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    // Draws the stage's visible area and presents it; when nothing in it has changed since the
    // last frame, nothing is drawn or presented (the last picture stands).
    virtual void render(const Stage& stage) = 0;
    // The next frame is drawn and presented whatever changed (the window lost its pixels).
    virtual void invalidate() = 0;
    // Writes the last rendered visible area as a PNG; false (logged) on failure.
    virtual bool screenshot(const std::string& pngPath) = 0;
    virtual void setQuality(RenderQuality quality) = 0;
    virtual const RenderStats& stats() const = 0;
};

}  // namespace rt
