#pragma once
// What the floor popup asks of the screen that shows it (the factory screen).
#include <cstdint>

class FloorPopHost {
public:
    virtual ~FloorPopHost() = default;
    // A device bought for the floor and shown; false when refused.
    virtual bool lvUpFloor(int32_t floor) = 0;
    virtual void closeFloorPop() = 0;
};
