#pragma once
// The touch target at the right edge of a floor row; the screen listens on it and opens the
// floor popup for myNumber. Hits on its artwork target the button itself.
#include <cstdint>

#include "runtime/Clip.hpp"
#include "runtime/DesignLibrary.hpp"

class FloorBtn : public rt::Clip {
public:
    // Throws std::runtime_error when the design has no FloorBtn symbol.
    FloorBtn(const rt::DesignLibrary& design, int32_t myNumber);

    const int32_t myNumber;
};
