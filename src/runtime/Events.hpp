#pragma once
// Touch events of the display tree.
//
// One pointer: the mouse or the first finger. Down, Move and Up target the top-most object
// under the pointer at that moment and bubble: the target first, then each parent up to the
// stage. Over and Out do not bubble: each object that the pointer enters or leaves gets its own
// (found by comparing the path under the pointer before and after the event). Wheel (a mouse
// wheel or a touchpad's scroll) targets and bubbles like Down, and leaves the hover alone.

#include <cstdint>
#include <functional>

#include "Geometry.hpp"

namespace rt {

class DisplayObject;

enum class TouchType : uint8_t { Down, Move, Up, Over, Out, Wheel };

struct TouchEvent {
    TouchType type = TouchType::Down;
    double stageX = 0;
    double stageY = 0;
    // The object hit; for Over and Out the object entered or left.
    DisplayObject* target = nullptr;
    // The object whose listener is running.
    DisplayObject* currentTarget = nullptr;
    // Wheel: how far the view should move down, in stage units (negative: up); content that
    // scrolls moves up by as much.
    double wheelY = 0;

    // Ends the bubbling after the current object's listeners.
    void stopPropagation() { stopped = true; }
    bool stopped = false;
};

using TouchListener = std::function<void(TouchEvent&)>;

// Names one listener for removal. 0 is never a valid token.
struct ListenerToken {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const ListenerToken&) const = default;
};

}  // namespace rt
