/*
 * Builds one floor row from the design and sets what depends on the floor number: art, label and
 * item pictures. The icons' marks are left to the screen, which sets them once all rows exist.
 */
#include "shop/ShopFloor.hpp"

#include <stdexcept>
#include <string>

#include "runtime/DesignLibrary.hpp"
#include "runtime/TextField.hpp"

namespace {

rt::Clip& iconClip(const rt::Clip& row, int32_t item) {
    return rt::requireChild<rt::Clip>(row, "item_icon" + std::to_string(item));
}

}  // namespace

std::shared_ptr<rt::Clip> ShopFloor::buildRow(const rt::DesignLibrary& design, int32_t myNumber) {
    std::shared_ptr<rt::Clip> row = design.build("ShopFloor");
    if (!row) throw std::runtime_error("design has no symbol ShopFloor");
    row->name = "floorArray[" + std::to_string(myNumber) + "]";
    return row;
}

// Members initialise in the order the class declares them, so mc_ must stay declared ahead of the
// references and icons that are looked up in it.
ShopFloor::ShopFloor(const rt::DesignLibrary& design, int32_t number, int32_t releaseFlg)
    : myNumber(number),
      mc_(buildRow(design, number)),
      fuka_mark(rt::requireChildObject(*mc_, "fuka_mark")),
      num_text(rt::requireChild<rt::TextField>(*mc_, "num_text")),
      icons_{ItemIcon(iconClip(*mc_, 0)), ItemIcon(iconClip(*mc_, 1)),
             ItemIcon(iconClip(*mc_, 2))} {
    // The row is no target: a touch between its icons falls through to the screen's back.
    mc_->mouseEnabled = false;
    fuka_mark.visible = releaseFlg == 0;
    // Frames count from 1 and floors from 0: floor 0 shows frame 1 and the label B1F, floor 4
    // frame 5 and B5F.
    mc_->gotoAndStop(myNumber + 1);
    for (int32_t j = 0; j < GamePro::FLOOR_ITEM_MAX; ++j) icon(j).showFloorItem(myNumber, j);
    num_text.setText("B" + std::to_string(myNumber + 1) + "F");
}
