#pragma once
// The floor popup: one floor's picture, name, device count, next price and production per
// device, with a buy and a close button. One per factory screen, reused for every floor.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/PriceShake.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Events.hpp"
#include "runtime/Store.hpp"

class GameScene;
namespace rt {
class TextField;
}

class FloorPop {
public:
    static constexpr std::string_view CLOSED_NAME = "?????????";
    // The buy button's colours are multiplied by 1 - shade when the price is out of reach.
    static constexpr double shade = 0.4;
    static constexpr int32_t AD_RELOAD_SECONDS = 40;
    // A closed floor's picture grows at most this much into the room left by the hidden rows.
    static constexpr double CLOSED_ICON_SCALE_MAX = 1.3;

    explicit FloorPop(rt::Clip& mc);
    ~FloorPop();
    FloorPop(const FloorPop&) = delete;
    FloorPop& operator=(const FloorPop&) = delete;

    void _set(GameScene& owner);
    void _open(int32_t floor);
    void _close();
    void _remove() { _close(); }
    void _reload();
    void play_loop();
    void setFailDisp();
    // Icon slot 1 over the popup's marker: placed (and loaded) at setup, shown while open.
    void setAd();
    void startAd();
    void stopAd();

    rt::Clip& mc() const { return mc_; }
    const PriceShake* priceShake() const { return shake_.get(); }

    GameScene* parentMC = nullptr;
    int32_t stat = 0;
    int32_t floorNo = 0;
    double souchiPrice = 0;
    std::string floorName;
    rt::ArrayRef souchiNumArray;
    rt::ArrayRef floorOpenFlgArray;

private:
    void onBuy();
    void onClose();
    void removeHandlers();
    void showOpenLook(bool open);
    // Where the picture stands: as laid out for an open floor; larger and centred in the room
    // the hidden count and production leave for a closed one, so no gap is left.
    struct Placement {
        double x = 0;
        double y = 0;
        double scale = 1;
    };
    Placement closedIconPlacement() const;

    rt::Clip& mc_;
    rt::TextField& name_text;
    rt::Clip& floor_icon;
    rt::DisplayObject& fuka_mark;
    rt::DisplayObject& lv_label;
    rt::TextField& lv_text;
    rt::DisplayObject& seisan_label;
    rt::TextField& seisan_text;
    rt::TextField& price_text;
    rt::DisplayObject& buy_btn;
    rt::DisplayObject& close_btn;
    rt::Clip& up_eff;
    rt::DisplayObject& icon1;
    rt::DisplayObject& price_bg;
    Placement openIcon_;
    Placement closedIcon_;
    std::unique_ptr<PriceShake> shake_;
    rt::ListenerToken buyToken_;
    rt::ListenerToken closeToken_;
};
