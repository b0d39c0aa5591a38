#pragma once
// One grain of the fever's wall: it stands in the wall until a stroke knocks it, then falls out
// of the field and goes back to the pool. Touches pass through it to the field beneath.
#include <cstdint>
#include <memory>

#include "runtime/Bitmap.hpp"
#include "runtime/Container.hpp"

class FeverTsubu : public rt::Container {
public:
    static constexpr double PARK_X = 5000;
    static constexpr double FALL_STEP = 30;
    // Freed once it has fallen below the field.
    static constexpr double FALL_END_Y = 500;

    enum Stat : int32_t { FREE = 0, STANDING = 1, FALLING = 2 };

    FeverTsubu(int32_t myNumber, const rt::ImageInfo* image);

    void _set(double px, double py);
    void _del();
    // Knocks a standing grain; false when it was not standing.
    bool _tap();
    void play_loop();
    bool _isActive() const { return stat != FREE; }

    const int32_t myNumber;
    int32_t stat = FREE;
    rt::Bitmap* bmp = nullptr;
};
