#pragma once
// The part every screen shares until each has its own body: the info bar with grains and
// production, the menu bar that switches screens, the idle popup, the calculating
// overlay of the offline-earnings cycle and the loading cover shown until the start.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/Screen.hpp"
#include "factory/HouchiPop.hpp"
#include "runtime/Events.hpp"

class Main;
namespace rt {
class TextField;
}

class BareScreen : public Screen, public HouchiPopHost {
public:
    // Which of Main's switches a menu button calls.
    enum class Target { Game, Shop, Data };

    BareScreen(int32_t sceneNo, Main& parentMC, Target own, std::string_view className);
    ~BareScreen() override;

    void _start() override;
    void play_loop() override;
    void _remove() override;
    void openHouchiPop() override;
    void closeHouchiPop() override;
    std::string_view screenName() const override { return className_; }
    void inspect(rt::FieldSink& sink) const override;

    void reloadMoney();
    void reloadMps();

    // HouchiPopHost.
    void playClickSound() override;
    void startLargeAd(const rt::Rect&, int32_t) override {}
    void stopLargeAd() override {}
    void chudanAd() override {}
    void activeAd() override {}
    void soundOffNoSave() override;
    void soundOnNoSave() override;

    const int32_t sceneNo;
    Main& parentMC;
    int32_t gameFlg = 0;
    int32_t shopInfoFlg = 0;

protected:
    // Whether _start turns the per-frame update on (the factory screen waits for the game).
    virtual bool updatesFromStart() const { return true; }
    rt::Clip& part(std::string_view instance, std::string_view symbol);

    rt::Clip& back_mc;
    rt::Clip& info_bar;
    rt::Clip& menu_bar;
    rt::Clip& houchi_pop;
    rt::Clip& culc_mc;
    rt::Clip& loading;
    HouchiPop houchiPop;

private:
    void menuDown(Target target);
    void checkShopInfo();

    Target own_;
    std::string_view className_;
    rt::TextField& moneyText_;
    rt::TextField& mpsText_;
    // Reused every frame, so refreshing the grains allocates nothing.
    std::string numberScratch_;
    std::array<rt::ListenerToken, 3> menuTokens_{};
};
