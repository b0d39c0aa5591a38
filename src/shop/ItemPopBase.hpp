#pragma once
// What the two item popups of the shop share, beyond what every buy popup does (BuyPop.hpp):
// one item's name, picture, texts and price, bought or locked. The floor item popup and the
// main item popup differ only in the item they describe, their texts and which purchase of
// the shop they call.
// The clip belongs to the shop screen and must outlive this object.
#include <cstdint>
#include <memory>
#include <string>

#include "factory/BuyPop.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Events.hpp"
#include "shop/ItemIcon.hpp"

class ItemPopHost;
class MainServices;
namespace rt {
class TextField;
}

class ItemPopBase : public BuyPop {
public:
    // Hidden and closed. Throws std::runtime_error naming a missing child.
    explicit ItemPopBase(rt::Clip& mc);

    // Icon slot 1 at this popup's icon1 marker: placed (and loaded) here with a 40 s reload,
    // placed there again without loading and started while open, stopped at closing.
    void _set(ItemPopHost& owner, MainServices& services);

    ItemPopHost* parentMC = nullptr;
    int32_t itemNo = 0;
    int32_t unlockFlg = 0;
    int32_t buyFlg = 0;
    double itemPrice = 0;
    std::string itemName;

protected:
    // Steps shared by both openings once the numbers are stored and the picture chosen.
    void openWith(int32_t item, int32_t unlock, int32_t bought, double price,
                  std::string_view name);
    // The texts and marks by state.
    void _reload();
    ItemIcon& icon() { return icon_; }

    // The flavour text and the line that says what the item does.
    virtual std::string effectText() const = 0;
    // What unlocks the item.
    virtual std::string unlockText() const = 0;
    // The shop's purchase of this item; true when bought.
    virtual bool buyThroughShop() = 0;
    // The shop's closing of this popup.
    virtual void closeThroughShop() = 0;

private:
    double price() const override { return itemPrice; }
    // A locked item's button is shown but does nothing, not even a sound.
    bool buyable() const override { return buyFlg == 0 && unlockFlg != 0; }
    bool tryBuy() override { return buyThroughShop(); }
    void bought() override;
    void closeThroughOwner() override { closeThroughShop(); }

    rt::TextField& name_text;
    rt::TextField& info_text;
    rt::DisplayObject& zumi_text;
    rt::DisplayObject& lock_mark;
    ItemIcon icon_;
};
