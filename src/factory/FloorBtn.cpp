#include "factory/FloorBtn.hpp"

#include <stdexcept>
#include <string>

FloorBtn::FloorBtn(const rt::DesignLibrary& design, int32_t myNumber) : myNumber(myNumber) {
    std::shared_ptr<rt::Clip> look = design.build("FloorBtn");
    if (!look) throw std::runtime_error("design has no symbol FloorBtn");
    look->name = "_btn";
    look->gotoAndStop(1);
    addChild(std::move(look));
    // The screen's handlers see the button itself as the target.
    mouseChildren = false;
    name = "floorBtnArray[" + std::to_string(myNumber) + "]";
}
