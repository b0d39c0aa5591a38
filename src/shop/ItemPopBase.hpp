#pragma once
// What the two item popups of the shop share: one item's name, picture, texts and price, a
// buy button tinted every frame by whether the grains reach the price, a close button and the
// refused purchase shown on the price. The floor item popup and the main item popup differ
// only in the item they describe, their texts and which purchase of the shop they call.
// The clip belongs to the shop screen and must outlive this object.
#include <cstdint>
#include <memory>
#include <string>

#include "common/PriceShake.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Events.hpp"
#include "shop/ItemIcon.hpp"

class ShopScene;
namespace rt {
class TextField;
}

class ItemPopBase {
public:
    static constexpr double shade = 0.4;
    static constexpr int32_t FAIL_DISP_CNT_MAX = PriceShake::FAIL_DISP_CNT_MAX;

    // Hidden and closed. Throws std::runtime_error naming a missing child.
    explicit ItemPopBase(rt::Clip& mc);
    virtual ~ItemPopBase();
    ItemPopBase(const ItemPopBase&) = delete;
    ItemPopBase& operator=(const ItemPopBase&) = delete;

    void _set(ShopScene& owner);
    void _close();
    void _remove() { _close(); }
    void play_loop();
    void setFailDisp();

    // Icon slot 1 at this popup's icon1 marker: placed (and loaded) at setup with a 40 s
    // reload, placed there again without loading and started while open, stopped at closing.
    static constexpr int32_t AD_RELOAD_SECONDS = 40;
    void setAd();
    void startAd();
    void stopAd();

    rt::Clip& mc() const { return mc_; }
    const PriceShake* priceShake() const { return shake_.get(); }

    ShopScene* parentMC = nullptr;
    int32_t stat = 0;
    int32_t itemNo = 0;
    int32_t unlockFlg = 0;
    int32_t buyFlg = 0;
    double itemPrice = 0;
    std::string itemName;
    const rt::Color color_transform{static_cast<float>(1 - shade), static_cast<float>(1 - shade),
                                    static_cast<float>(1 - shade), 1};
    const rt::Color color_transform2{1, 1, 1, 1};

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
    void onBuy();
    void onClose();
    void removeHandlers();

    rt::Clip& mc_;
    rt::TextField& name_text;
    rt::TextField& info_text;
    rt::TextField& price_text;
    rt::DisplayObject& zumi_text;
    rt::DisplayObject& buy_btn;
    rt::DisplayObject& close_btn;
    rt::DisplayObject& lock_mark;
    ItemIcon icon_;
    rt::DisplayObject& icon1_;
    std::unique_ptr<PriceShake> shake_;
    rt::ListenerToken buyToken_;
    rt::ListenerToken closeToken_;
};
