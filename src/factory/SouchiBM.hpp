#pragma once
// One row of a floor's devices: a single strip image showing one of three animation frames.
// The four rows of a floor share the same three images, each drawn at its own scale.
#include <array>
#include <cstdint>

#include "runtime/Bitmap.hpp"

class SouchiBM : public rt::Bitmap {
public:
    static constexpr int32_t FRAME_NUM = 3;
    using Frames = std::array<const rt::ImageInfo*, FRAME_NUM>;

    // Starts inactive and hidden.
    explicit SouchiBM(const Frames& frames);

    // Active and shown on frame image 0; frameNo is left as it was.
    void _set();
    void _del();
    void gotoNextFrame();
    bool _isActive() const { return stat != 0; }

    int32_t stat = 0;
    int32_t frameNo = 0;
    Frames bitmapArray;
};
