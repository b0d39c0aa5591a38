/*
 * Builds a screen's bars, popup and covers from the design and runs them between Main's calls.
 * Construction fills in the figures under the loading cover; _start lifts that cover, connects the
 * menu and normally sets gameFlg, after which play_loop steps the offline-earnings cycle and
 * refreshes the bars. A menu press goes to Main, which removes this screen before building the
 * next. _remove undoes what _start connected and can run twice, from Main and from the destructor.
 */
#include "app/BareScreen.hpp"

#include <stdexcept>
#include <string>

#include "app/Main.hpp"
#include "common/NumberFormat.hpp"
#include "runtime/TextField.hpp"
#include "shop/ItemNotice.hpp"

namespace {

// 760 plus the bar's height of 200 reaches the design's bottom edge at 960.
constexpr double MENU_BAR_Y = 760;

struct MenuButton {
    std::string_view name;
    BareScreen::Target target;
};

// menuTokens_ runs parallel to this table and has three places, so a fourth button needs a fourth
// place there.
constexpr MenuButton MENU_BUTTONS[] = {
    {"game_btn", BareScreen::Target::Game},
    {"shop_btn", BareScreen::Target::Shop},
    {"data_btn", BareScreen::Target::Data},
};

void (Main::*switchOf(BareScreen::Target target))() {
    switch (target) {
        case BareScreen::Target::Shop:
            return &Main::toShop;
        case BareScreen::Target::Data:
            return &Main::toData;
        case BareScreen::Target::Game:
            break;
    }
    return &Main::toGame;
}

}  // namespace

BareScreen::BareScreen(int32_t sceneNoIn, Main& owner, Target own, std::string_view className)
    : sceneNo(sceneNoIn),
      parentMC(owner),
      back_mc(part("back_mc", "ScreenBack")),
      info_bar(part("info_bar", "InfoBar")),
      menu_bar(part("menu_bar", "MenuBar")),
      houchi_pop(part("houchi_pop", "IdlePop")),
      culc_mc(part("culc_mc", "CulcCover")),
      loading(part("loading", "LoadingCover")),
      houchiPop(houchi_pop),
      own_(own),
      className_(className),
      moneyText_(rt::requireChild<rt::TextField>(info_bar, "_in.money_text")),
      mpsText_(rt::requireChild<rt::TextField>(info_bar, "_in.mps_text")) {
    name = std::string(className);
    // Bars stick to the visible top and bottom edges.
    info_bar.y += owner.stdY;
    // On a display 1136 units high stdY is -88: the info bar moves up by 88 and the menu bar down
    // to 848.
    menu_bar.y = MENU_BAR_Y - owner.stdY;
    houchi_pop.x = CLOSED_X;
    houchiPop._set(*this);
    // The bar rests on its first frame; the fever look is a second resting frame.
    info_bar.stop();
    reloadMps();
    reloadMoney();
    raiseToTop(&loading);
}

BareScreen::~BareScreen() {
    // During destruction this runs BareScreen's own _remove, not an override in a derived screen.
    _remove();
}

rt::Clip& BareScreen::part(std::string_view instance, std::string_view symbol) {
    std::shared_ptr<rt::Clip> clip = parentMC.platform.design.build(symbol);
    if (!clip) throw std::runtime_error("screen part '" + std::string(symbol) + "' is missing");
    clip->name = std::string(instance);
    return *addChild(std::move(clip));
}

void BareScreen::_start() {
    loading.visible = false;
    int32_t culcFlg = parentMC.economy.culcFlg;
    // With other values the cover stays up until play_loop reaches the Calculated step, provided
    // the screen updates from the start.
    if (culcFlg == 0 || culcFlg == 3) culc_mc.visible = false;
    for (size_t i = 0; i < menuTokens_.size(); ++i) {
        Target target = MENU_BUTTONS[i].target;
        auto& button = rt::requireChildObject(menu_bar, MENU_BUTTONS[i].name);
        menuTokens_[i] =
            button.on(rt::TouchType::Down, [this, target](rt::TouchEvent&) { menuDown(target); });
    }
    parentMC.setMainSound(1);
    if (updatesFromStart()) {
        gameFlg = 1;
        return;
    }
    // A screen that waits keeps gameFlg at 0, so play_loop cannot hide the cover yet and it is
    // hidden here.
    culc_mc.visible = false;
}

void BareScreen::menuDown(Target target) {
    playClickSound();
    if (target == own_) return;
    // Switching drops this screen: nothing of it may run after this call.
    (parentMC.*switchOf(target))();
}

void BareScreen::play_loop() {
    if (gameFlg == 0) return;
    // Showing the cover and calculating take separate frames, so the cover can be drawn first. Ads
    // pause with it and resume when it goes; the bars are refreshed only on Done.
    switch (parentMC.saveData.culcCycle()) {
        case SaveData::CulcStep::ShowOverlay:
            culc_mc.visible = true;
            parentMC.ad_chudan_all();
            return;
        case SaveData::CulcStep::Calculated:
            culc_mc.visible = false;
            parentMC.ad_active_all();
            return;
        case SaveData::CulcStep::Done:
            break;
    }
    checkShopInfo();
    reloadMoney();
    reloadMps();
}

// Once due, the shop button's mark stays for the life of the screen; never on the shop's own.
void BareScreen::checkShopInfo() {
    if (shopInfoFlg != 0 || own_ == Target::Shop) return;
    if (!ItemNotice::shopInfoDue(parentMC.economy)) return;
    // The flag below is set even if the menu has no such mark, which ends the check for this
    // screen.
    if (auto* mark = menu_bar.find("shop_btn.info_mark")) mark->visible = true;
    shopInfoFlg = 1;
}

void BareScreen::_remove() {
    gameFlg = 0;
    for (size_t i = 0; i < menuTokens_.size(); ++i) {
        // An empty token means that _start has not run or that _remove already has.
        if (!menuTokens_[i]) continue;
        if (auto* button = menu_bar.find(MENU_BUTTONS[i].name)) button->off(menuTokens_[i]);
        menuTokens_[i] = {};
    }
    houchiPop._remove();
}

void BareScreen::openHouchiPop() {
    parentMC.platform.log.debug(std::string(className_) + ":openHouchiPop");
    houchiPop.openOnScreen();
}

void BareScreen::closeHouchiPop() {
    houchiPop.closeOnScreen();
}

void BareScreen::playClickSound() {
    parentMC.sound.play(parentMC.sound.clickSound, *parentMC.sound.clickSoundTransform);
}

void BareScreen::soundOffNoSave() {
    parentMC.soundOffNoSave();
}

void BareScreen::soundOnNoSave() {
    parentMC.soundOnNoSave();
}

void BareScreen::reloadMoney() {
    // Both figures share the scratch string, so each has to reach its field before the other is
    // formatted.
    NumberFormat::setGrains(numberScratch_, parentMC.economy.money);
    moneyText_.setText(numberScratch_);
}

void BareScreen::reloadMps() {
    NumberFormat::setPerSecond(numberScratch_, parentMC.economy.mps);
    mpsText_.setText(numberScratch_);
}

void BareScreen::inspect(rt::FieldSink& sink) const {
    sink.field("sceneNo", sceneNo);
    sink.field("gameFlg", gameFlg);
    sink.field("shopInfoFlg", shopInfoFlg);
    sink.field("houchiPopStat", houchiPop.stat);
}
