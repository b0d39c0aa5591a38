#pragma once
// The shop screen: the main item row and the thirteen shop floor rows in one scrolled list,
// each item an icon with its marks, the item popups that sell them, the info bar, the menu
// bar and the idle popup. It builds the rows and the scroller, marks newly due items as seen,
// carries out the purchases and tells of a regular fever that became due meanwhile.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/GamePro.hpp"
#include "app/Screen.hpp"
#include "common/AdSlots.hpp"
#include "factory/HouchiPop.hpp"
#include "runtime/Events.hpp"
#include "runtime/Store.hpp"
#include "shop/ItemPop.hpp"
#include "shop/ItemPopHost.hpp"
#include "shop/MainItemPop.hpp"
#include "shop/ShopFloor.hpp"
#include "shop/ShopMain.hpp"

class MainServices;
class SoundSystem;
class YScroll;
namespace rt {
class TextField;
}

class ShopScene : public Screen, public ItemPopHost {
public:
    static constexpr int32_t CHARA_FIELD_HEIGHT = GamePro::CHARA_FIELD_HEIGHT;
    static constexpr int32_t FLOOR_NUM_MAX = GamePro::FLOOR_NUM_MAX;
    static constexpr int32_t FLOOR_ITEM_MAX = GamePro::FLOOR_ITEM_MAX;
    static constexpr int32_t FLOOR_HEIGHT = GamePro::FLOOR_HEIGHT;
    static constexpr int32_t MENU_BAR_HEIGHT = GamePro::MENU_BAR_HEIGHT;
    static constexpr int32_t INFO_BAR_HEIGHT = GamePro::INFO_BAR_HEIGHT;
    static constexpr int32_t MAIN_ITEM_MAX = GamePro::MAIN_ITEM_MAX;
    static constexpr std::array<int32_t, MAIN_ITEM_MAX> MAIN_ITEM_MAGNI = GamePro::MAIN_ITEM_MAGNI;
    static constexpr std::array<int32_t, MAIN_ITEM_MAX> MAIN_ITEM_UNLOCK_NUM =
        GamePro::MAIN_ITEM_UNLOCK_NUM;
    static constexpr std::array<int32_t, FLOOR_ITEM_MAX> FLOOR_ITEM_MAGNI =
        GamePro::FLOOR_ITEM_MAGNI;
    static constexpr std::array<int32_t, FLOOR_ITEM_MAX> FLOOR_ITEM_UNLOCK_NUM =
        GamePro::FLOOR_ITEM_UNLOCK_NUM;
    // An icon touch that moved more than this (squared, in pixels) was a drag of the list.
    static constexpr int32_t ICON_TAP_SLOP_SQ = 100;

    ShopScene(int32_t sceneNo, MainServices& parentMC);
    ~ShopScene() override;

    // Screen.
    void _start() override;
    void play_loop() override;
    void _remove() override;
    void openHouchiPop() override;
    std::string_view screenName() const override { return "ShopScene"; }
    void inspect(rt::FieldSink& sink) const override;

    // HouchiPopHost.
    void closeHouchiPop() override;

    // ItemPopHost: the purchases the item popups ask for (true when bought), their closing.
    bool buyFloorItem(int32_t floorNo, int32_t itemNo, double itemPrice) override;
    bool buyMainItem(int32_t itemNo, double itemPrice) override;
    void reloadItemIcon() override;
    void closeItemPop() override;
    void closeMainItemPop() override;
    void openItemPop(int32_t floorNo, int32_t itemNo, int32_t unlockFlg, int32_t buyFlg);
    void openMainItemPop(int32_t itemNo, int32_t unlockFlg, int32_t buyFlg);
    bool isUnlockItem(int32_t floorNo, int32_t itemNo) const;
    void reloadMps();
    void reloadMoney();

    // The icon handlers, by item.
    void _mainItemIcon_down(int32_t itemNo, const rt::TouchEvent& event);
    void _mainItemIcon_up(int32_t itemNo, const rt::TouchEvent& event);
    void _itemIcon_down(int32_t floorNo, int32_t itemNo, const rt::TouchEvent& event);
    void _itemIcon_up(int32_t floorNo, int32_t itemNo, const rt::TouchEvent& event);

    rt::ArrayRef floorOpenFlgArray;
    rt::ArrayRef souchiNumArray;
    rt::ArrayRef floorItemBuyFlgArray;
    rt::ArrayRef mainItemBuyFlgArray;

    int32_t MAX_Y = 0;
    int32_t MIN_Y = 0;
    int32_t feverStat = 0;
    int32_t floorTapFlg = 0;
    int32_t floorTapY = 0;
    int32_t gameFlg = 0;

    rt::Clip& back_mc;
    rt::Clip& chara_field_mc;
    rt::Clip& icon2;
    rt::Clip& info_bar;
    rt::Clip& menu_bar;
    rt::Clip& item_pop_mc;
    rt::Clip& mainItem_pop_mc;
    rt::Clip& houchi_pop;
    rt::Clip& kakushi_right;
    rt::Clip& kakushi_left;
    rt::Clip& culc_mc;
    rt::Clip& loading;
    ShopMain chara_field;
    std::vector<std::unique_ptr<ShopFloor>> floorArray;
    std::unique_ptr<YScroll> yScroll;
    ItemPop item_pop;
    MainItemPop mainItem_pop;
    HouchiPop houchiPop;

private:
    struct IconListener {
        rt::DisplayObject* icon;
        rt::ListenerToken down;
        rt::ListenerToken up;
    };

    void shiftForScreen();
    void culcMinY();
    void refitScreen(int32_t dStdY) override;
    void createFloors();
    void raiseInOrder();
    void checkNewItems();
    void listenControls();
    void unlistenControls();
    void listenIcon(rt::DisplayObject& icon, rt::TouchListener down, rt::TouchListener up);
    void menuDown(void (MainServices::*toScreen)());
    void osusumeDown();
    // The offline-earnings cycle: true while it takes this frame.
    bool culcStep();
    void checkFeverInfo();
    void setVisibility();
    bool iconTouchWasDrag(const rt::TouchEvent& event);
    void openPopup(rt::Clip& popup);
    void closePopup(rt::Clip& popup);

    // This screen's ad slots, started and stopped with it: the footer and icon slot 2 at the
    // rectangle the factory screen gave last, then stopped with the rectangle and large slots
    // and icon slot 1; the idle popup leaves the large one alone.
    static constexpr AdSlotSet AD_SLOTS = AdSlots::ALL;
    static constexpr AdSlotSet AD_PAUSED = {AdSlot::Fotter, AdSlot::Rectangle, AdSlot::Icon1,
                                            AdSlot::Icon2};
    void startAd();
    // Main's call_appJisha_start (ad slots paused) and the own-apps panel's _start.
    void callAppJishaStart();

    rt::TextField& moneyText_;
    rt::TextField& mpsText_;
    rt::DisplayObject& jishaIcon_;
    rt::DisplayObject& gameInfoMark_;
    rt::DisplayObject& backWall_;
    // Reused every frame, so refreshing the grains allocates nothing.
    std::string numberScratch_;
    std::array<rt::ListenerToken, 2> menuTokens_{};
    rt::ListenerToken jishaToken_;
    std::vector<IconListener> iconTokens_;
};
