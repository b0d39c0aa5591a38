#pragma once
// The floor popup: one floor's picture, name, device count, next price and production per
// device, with a buy and a close button. One per factory screen, reused for every floor.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "factory/BuyPop.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Events.hpp"
#include "runtime/Store.hpp"

class FloorPopHost;
class MainServices;
namespace rt {
class TextField;
}

class FloorPop : public BuyPop {
public:
    static constexpr std::string_view CLOSED_NAME = "?????????";
    // A closed floor's picture grows at most this much into the room left by the hidden rows.
    static constexpr double CLOSED_ICON_SCALE_MAX = 1.3;

    explicit FloorPop(rt::Clip& mc);

    // Icon slot 1 over the popup's marker: placed (and loaded) here, shown while open.
    void _set(FloorPopHost& owner, MainServices& services);
    void _open(int32_t floor);
    void _reload();

    FloorPopHost* parentMC = nullptr;
    int32_t floorNo = 0;
    double souchiPrice = 0;
    std::string floorName;
    rt::ArrayRef souchiNumArray;
    rt::ArrayRef floorOpenFlgArray;

private:
    double price() const override { return souchiPrice; }
    bool tryBuy() override;
    void bought() override;
    void closeThroughOwner() override;
    void showOpenLook(bool open);
    // Where the picture stands: as laid out for an open floor; larger and centred in the room
    // the hidden count and production leave for a closed one, so no gap is left.
    struct Placement {
        double x = 0;
        double y = 0;
        double scale = 1;
    };
    Placement closedIconPlacement() const;

    bool wasOpen_ = false;
    rt::TextField& name_text;
    rt::Clip& floor_icon;
    rt::DisplayObject& fuka_mark;
    rt::DisplayObject& lv_label;
    rt::TextField& lv_text;
    rt::DisplayObject& seisan_label;
    rt::TextField& seisan_text;
    rt::Clip& up_eff;
    rt::DisplayObject& price_bg;
    Placement openIcon_;
    Placement closedIcon_;
};
