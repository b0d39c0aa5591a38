#pragma once
// What the item popups ask of the screen that shows them (the shop screen): the purchases,
// with the price the popup shows, the marks of every icon afterwards, and their closing.
#include <cstdint>

class ItemPopHost {
public:
    virtual ~ItemPopHost() = default;
    // True when bought.
    virtual bool buyFloorItem(int32_t floorNo, int32_t itemNo, double itemPrice) = 0;
    virtual bool buyMainItem(int32_t itemNo, double itemPrice) = 0;
    virtual void reloadItemIcon() = 0;
    virtual void closeItemPop() = 0;
    virtual void closeMainItemPop() = 0;
};
