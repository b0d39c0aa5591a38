#pragma once
// The chocolate sea of the tap field: its level shows how many devices the factory has.
// Touches pass through it to what lies beneath.
#include "runtime/Clip.hpp"

class ChocoSea {
public:
    explicit ChocoSea(rt::Clip& mc) : mc_(mc) {
        mc_.mouseEnabled = false;
        mc_.mouseChildren = false;
    }
    void setY(double y) { mc_.y = y; }
    double y() const { return mc_.y; }

private:
    rt::Clip& mc_;
};
