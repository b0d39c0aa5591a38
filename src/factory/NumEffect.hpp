#pragma once
// The "+n" that rises from a tap and fades: a pooled clip of the tap field.
#include <cstdint>
#include <memory>

#include "runtime/Clip.hpp"

namespace rt {
class DesignLibrary;
class TextField;
}  // namespace rt

class NumEffect {
public:
    static constexpr double PARK_X = 5000;
    static constexpr double FADE_STEP = 0.03;
    static constexpr double RISE_STEP = 3;

    explicit NumEffect(const rt::DesignLibrary& design);

    // Shows "+num" with its origin at (x, y).
    void _set(double x, double y, int32_t num);
    void _del();
    void play_loop();
    bool _isActive() const { return stat != 0; }

    const std::shared_ptr<rt::Clip>& clip() const { return mc_; }
    const rt::TextField& numText() const { return numText_; }

    int32_t stat = 0;

private:
    std::shared_ptr<rt::Clip> mc_;
    rt::TextField& numText_;
};
