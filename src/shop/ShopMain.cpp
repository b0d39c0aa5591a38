/*
 * Ties the main item row to its clip and sets the four pictures once; the icons' marks are left to
 * the shop, which draws them by item state.
 */
#include "shop/ShopMain.hpp"

#include <string>

#include "runtime/DesignLibrary.hpp"

namespace {

rt::Clip& iconClip(const rt::Clip& row, int32_t item) {
    return rt::requireChild<rt::Clip>(row, "item_icon" + std::to_string(item));
}

}  // namespace

ShopMain::ShopMain(rt::Clip& clip)
    : mc(clip),
      icons_{ItemIcon(iconClip(clip, 0)), ItemIcon(iconClip(clip, 1)), ItemIcon(iconClip(clip, 2)),
             ItemIcon(iconClip(clip, 3))} {
    // mouseChildren is left alone here, since switching it off would take the touches from the
    // icons too.
    mc.mouseEnabled = false;
    mc.stop();
    // The decoration is neither a target itself nor through its children.
    if (auto* icon = mc.find<rt::Container>("icon")) {
        icon->mouseEnabled = false;
        icon->mouseChildren = false;
    }
    for (int32_t i = 0; i < GamePro::MAIN_ITEM_MAX; ++i) icon(i).showMainItem(i);
}
