#pragma once
// What the buy popups share (the factory's floor popup, the shop's two item popups): a price,
// a buy button darkened every frame while the grains do not reach it, a close button, the
// refused purchase shown on the price with a beep, and icon slot 1 over the popup's icon1
// marker while it is open. A popup says what it sells and what a purchase or a close does.
// The clip belongs to the screen and must outlive this object.
#include <cstdint>
#include <memory>

#include "common/PriceShake.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Events.hpp"

class MainServices;
namespace rt {
class TextField;
}

class BuyPop {
public:
    // The buy button's colours are multiplied by 1 - shade when the price is out of reach.
    static constexpr double shade = 0.4;
    static constexpr int32_t AD_RELOAD_SECONDS = 40;
    static constexpr int32_t FAIL_DISP_CNT_MAX = PriceShake::FAIL_DISP_CNT_MAX;

    // Throws std::runtime_error naming a missing child.
    explicit BuyPop(rt::Clip& mc);
    virtual ~BuyPop();
    BuyPop(const BuyPop&) = delete;
    BuyPop& operator=(const BuyPop&) = delete;

    void play_loop();
    void setFailDisp();
    void _close();
    void _remove() { _close(); }

    rt::Clip& mc() const { return mc_; }
    const PriceShake* priceShake() const { return shake_.get(); }

    int32_t stat = 0;

protected:
    // Icon slot 1 placed (and loaded) at the marker; `placeOnOpen`: placed there again,
    // without loading, at every opening (the shop's popups share the slot).
    void setUp(MainServices& services, bool placeOnOpen);
    // An opening: shown with its price at rest; then the popup's texts; then listened to,
    // with the slot.
    void showOpening();
    void listenOpened();
    bool isSet() const { return services_ != nullptr; }
    MainServices& services() const { return *services_; }
    rt::TextField& price_text;
    rt::DisplayObject& buy_btn;

    // The price the button's tint follows.
    virtual double price() const = 0;
    // Whether the buy button answers at all (a locked item's does not, not even a sound).
    virtual bool buyable() const { return true; }
    // The purchase; false when refused (the beep and the shake follow).
    virtual bool tryBuy() = 0;
    // After a purchase: its sound and what the popup shows or closes.
    virtual void bought() = 0;
    // The owner's closing of this popup.
    virtual void closeThroughOwner() = 0;

private:
    void onBuy();
    void onClose();
    void removeHandlers();
    void startAd();
    void stopAd();

    rt::Clip& mc_;
    rt::DisplayObject& close_btn;
    rt::DisplayObject& icon1_;
    MainServices* services_ = nullptr;
    bool placeOnOpen_ = false;
    std::unique_ptr<PriceShake> shake_;
    rt::ListenerToken buyToken_;
    rt::ListenerToken closeToken_;
};
