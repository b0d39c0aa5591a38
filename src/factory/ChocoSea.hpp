#pragma once
// The chocolate sea of the tap field: its level shows how many devices the factory has.
// Touches pass through it to what lies beneath. Its body reaches from the wave down past the
// bottom of the field and is cut at the field's edges, so it is one full body at every level.
#include "app/GamePro.hpp"
#include "runtime/Clip.hpp"

class ChocoSea {
public:
    explicit ChocoSea(rt::Clip& mc) : mc_(mc) {
        mc_.mouseEnabled = false;
        mc_.mouseChildren = false;
        setY(mc_.y);
    }
    void setY(double y) {
        mc_.y = y;
        // The field's box, in the sea's own space.
        mc_.setClipRect(rt::Rect{-mc_.x, -y, FIELD_WIDTH, GamePro::CHARA_FIELD_HEIGHT});
    }
    double y() const { return mc_.y; }

private:
    static constexpr double FIELD_WIDTH = 640;
    rt::Clip& mc_;
};
