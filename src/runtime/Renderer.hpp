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
};

class Renderer {
public:
    virtual ~Renderer() = default;
    // Draws the stage's visible area and presents it.
    virtual void render(const Stage& stage) = 0;
    // Writes the last rendered visible area as a PNG; false (logged) on failure.
    virtual bool screenshot(const std::string& pngPath) = 0;
    virtual void setQuality(RenderQuality quality) = 0;
    virtual const RenderStats& stats() const = 0;
};

}  // namespace rt
