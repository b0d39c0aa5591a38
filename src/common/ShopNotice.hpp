#pragma once
// Whether the shop has news to tell from another screen: a floor item newly available, or a
// main item newly available that can be bought next (the first, or one whose previous main
// item is bought). The notice flags are 0 not yet available, 1 new, 2 seen in the shop.
#include "app/Economy.hpp"

class ShopNotice {
public:
    static bool hasNews(const Economy& economy);
};
