#pragma once
// What each frame of a clip looks like: keyframes of its children's position, scale,
// rotation, alpha and visibility, with tweens between them. Built from the design data.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace rt {

struct Keyframe {
    int32_t frame = 1;
    double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
    bool visible = true;
    // Interpolate from this keyframe to the next one.
    bool tween = false;
    // -1 (ease in) .. 0 (linear) .. 1 (ease out), as Flash's classic tween ease.
    double ease = 0;
};

// The keyframes of one child, sorted by frame. Before its first keyframe the child is hidden;
// after its last it holds that keyframe's values.
struct Track {
    size_t child = 0;  // index into the clip's tracked children
    std::vector<Keyframe> keys;
};

struct Timeline {
    int32_t totalFrames = 1;
    std::vector<Track> tracks;
    std::vector<std::pair<std::string, int32_t>> labels;

    int32_t frameOfLabel(std::string_view label) const {
        for (const auto& [name, frame] : labels)
            if (name == label) return frame;
        return 0;
    }
};

// The values of a track at a frame.
Keyframe sampleTrack(const Track& track, int32_t frame);

}  // namespace rt
