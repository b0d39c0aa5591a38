/*
 * Fills the shared popup with one floor item and sends its purchase and closing to the shop. The
 * base calls the text methods back while opening, and they read the floor and item numbers stored
 * by then.
 */
#include "shop/ItemPop.hpp"

#include "shop/ItemPopHost.hpp"

void ItemPop::_open(int32_t floor, int32_t item, int32_t unlock, int32_t bought) {
    if (!parentMC || !GamePro::isFloor(floor) || !GamePro::isFloorItem(item)) return;
    // Set before openWith, whose _reload asks for the texts at once; set later, they would name
    // the floor opened before.
    floorNo = floor;
    floorName = GamePro::getFloorName(floor);
    icon().showFloorItem(floor, item);
    openWith(item, unlock, bought, GamePro::getFloorItemPrice(floor, item),
             GamePro::getFloorItemName(floor, item));
}

std::string ItemPop::effectText() const {
    std::string text(GamePro::getFloorItemText(floorNo, itemNo));
    text += "\n（";
    text += floorName;
    text += "の生産量が";
    text += std::to_string(FLOOR_ITEM_MAGNI[static_cast<size_t>(itemNo)]);
    text += "倍）";
    return text;
}

std::string ItemPop::unlockText() const {
    return floorName + std::to_string(FLOOR_ITEM_UNLOCK_NUM[static_cast<size_t>(itemNo)]) +
           "枚でアンロック";
}

bool ItemPop::buyThroughShop() {
    return parentMC->buyFloorItem(floorNo, itemNo, itemPrice);
}

void ItemPop::closeThroughShop() {
    parentMC->closeItemPop();
}
