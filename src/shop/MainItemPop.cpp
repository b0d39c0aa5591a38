/*
 * Fills the shared popup with one main item, and sends its purchase and closing to the shop. Its
 * texts index the tables by the itemNo that openWith stored.
 */
#include "shop/MainItemPop.hpp"

#include "common/NumberFormat.hpp"
#include "shop/ItemPopHost.hpp"

void MainItemPop::_open(int32_t item, int32_t unlock, int32_t bought) {
    // The range check also guards the table lookups in the two text methods, which index without a
    // check of their own.
    if (!parentMC || !GamePro::isMainItem(item)) return;
    icon().showMainItem(item);
    openWith(item, unlock, bought, GamePro::getMainItemPrice(item), GamePro::getMainItemName(item));
}

std::string MainItemPop::effectText() const {
    std::string text(GamePro::getMainItemText(itemNo));
    text += "\n（板チョコタップの生産量が";
    NumberFormat::appendInteger(text, MAIN_ITEM_MAGNI[static_cast<size_t>(itemNo)]);
    text += "粒にUP）";
    return text;
}

std::string MainItemPop::unlockText() const {
    std::string text("板チョコタップ");
    NumberFormat::appendInteger(text, MAIN_ITEM_UNLOCK_NUM[static_cast<size_t>(itemNo)]);
    text += "回でアンロック";
    return text;
}

bool MainItemPop::buyThroughShop() {
    return parentMC->buyMainItem(itemNo, itemPrice);
}

void MainItemPop::closeThroughShop() {
    parentMC->closeMainItemPop();
}
