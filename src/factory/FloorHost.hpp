#pragma once
// What a floor row needs from the screen that holds it.
#include <cstdint>

class FloorHost {
public:
    virtual ~FloorHost() = default;
    // The floor's production per second, items included.
    virtual double floorMps(int32_t floor) const = 0;
    // The floor opening jingle, at full volume.
    virtual void playOpenSound() = 0;
};
