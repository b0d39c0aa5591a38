#pragma once
// The factory screen: the info bar, the tap field and the thirteen floor rows in one scrolled
// list, the menu bar, the popups and the two covers. It builds the rows and the scroller,
// routes the menu bar to Main's switches and carries out taps and device purchases.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/GamePro.hpp"
#include "app/Screen.hpp"
#include "common/AdSlots.hpp"
#include "factory/CharaField.hpp"
#include "factory/CharaFieldHost.hpp"
#include "factory/FeverTime.hpp"
#include "factory/FloorHost.hpp"
#include "factory/FloorPop.hpp"
#include "factory/FloorPopHost.hpp"
#include "factory/HouchiPop.hpp"
#include "factory/NewsPanel.hpp"
#include "factory/ResultPop.hpp"
#include "factory/Tutorial.hpp"
#include "runtime/Events.hpp"
#include "runtime/Store.hpp"

class MainServices;
class Floor;
class FloorBtn;
class YScroll;
class SoundSystem;
namespace rt {
class TextField;
}

class GameScene : public Screen,
                  public FloorHost,
                  public FloorPopHost,
                  public ResultPopHost,
                  public CharaFieldHost {
public:
    static constexpr int32_t CHARA_FIELD_HEIGHT = GamePro::CHARA_FIELD_HEIGHT;
    static constexpr int32_t FLOOR_NUM_MAX = GamePro::FLOOR_NUM_MAX;
    static constexpr int32_t FLOOR_HEIGHT = GamePro::FLOOR_HEIGHT;
    static constexpr int32_t MENU_BAR_HEIGHT = GamePro::MENU_BAR_HEIGHT;
    static constexpr int32_t INFO_BAR_HEIGHT = GamePro::INFO_BAR_HEIGHT;
    static constexpr std::array<int32_t, GamePro::MAIN_ITEM_MAX> MAIN_ITEM_MAGNI =
        GamePro::MAIN_ITEM_MAGNI;
    static constexpr int32_t FEVER_TIME_CNT_MAX = 480;
    static constexpr int32_t FEVER_DISP_CNT_MAX = 48;
    // A floor touch that moved more than this (squared, in pixels) was a drag of the list.
    static constexpr int32_t FLOOR_TAP_SLOP_SQ = 100;

    GameScene(int32_t sceneNo, MainServices& parentMC);
    ~GameScene() override;

    // Screen.
    void _start() override;
    void play_loop() override;
    void _remove() override;
    void openHouchiPop() override;
    std::string_view screenName() const override { return "GameScene"; }
    // The fever's result popup frames the rectangle slot as well.
    std::vector<rt::Container*> adFramePlaces() override {
        return {this, &result_pop, &houchi_pop};
    }
    void inspect(rt::FieldSink& sink) const override;

    // FloorHost.
    double floorMps(int32_t floor) const override;
    void playOpenSound() override;

    void reloadMoney();
    void reloadMps();
    // CharaFieldHost.
    int32_t tapGrains() const override { return tapMoney; }
    void mainTap() override;
    void addFeverTsubuCnt(int32_t count) override;
    int32_t feverTsubuTotal() const override { return feverTsubuCnt; }
    void setChocoSeaY();

    void openFloorPop(int32_t floor);
    // FloorPopHost.
    void closeFloorPop() override;
    // A device bought for the floor (false when refused), then shown.
    bool lvUpFloor(int32_t floor) override;
    // The floor row's show of its opening, and of its device count.
    void openNewFloor(int32_t floor);
    void addFloorLv(int32_t floor);

    // The fever, run by FeverTime on the fields below.
    void setFeverTime() { fever_.setFeverTime(); }
    void startFeverTime() override { fever_.startFeverTime(); }
    void endFeverTime() { fever_.endFeverTime(); }
    void dispFeverYokokuTime() { fever_.dispFeverYokokuTime(); }
    void addFeverResult() { fever_.addFeverResult(); }
    void saveFeverTsubuCnt() { fever_.saveFeverTsubuCnt(); }
    void openResultPop() { fever_.openResultPop(); }
    void closeResultPop() override { fever_.closeResultPop(); }

    // ResultPopHost: the share pages go through Main.
    void _tw(std::string_view message) override;
    void _line(std::string_view message) override;
    void _fb(std::string_view message) override;
    const SoundSystem& soundSystem() const override { return sound; }
    Ad& rectangleAd() override;

    // HouchiPopHost.
    void closeHouchiPop() override;

    // Ad slots of this screen: the footer and icon 2 from the start, icon 1 for the floor
    // popup, the rectangle for the fever's result popup; the large one for the idle popup.
    static constexpr AdSlotSet AD_SLOTS = AdSlots::ALL;
    static constexpr AdSlotSet AD_PAUSED = {AdSlot::Fotter, AdSlot::Rectangle, AdSlot::Icon1,
                                            AdSlot::Icon2};
    void startAd();
    // Icon 2 at the screen's marker; stopped while a fever and its result run.
    void startIconAd();
    void stopIconAd();

    static std::string TimeGetTimeString(int64_t ms);

    const int32_t MAIN_ITEM_MAX = GamePro::MAIN_ITEM_MAX;
    rt::ArrayRef floorOpenFlgArray;
    rt::ArrayRef souchiNumArray;
    rt::ArrayRef mainItemBuyFlgArray;

    int32_t gameFlg = 0;
    int32_t MAX_Y = 0;
    int32_t MIN_Y = 0;
    std::unique_ptr<YScroll> yScroll;
    std::vector<std::shared_ptr<Floor>> floorArray;
    std::vector<std::shared_ptr<FloorBtn>> floorBtnArray;
    int32_t tapMoney = 1;
    int32_t floorTapFlg = 0;
    int32_t floorTapY = 0;
    int32_t shopInfoFlg = 0;
    int32_t feverStat = 0;
    int32_t feverTimeCnt = 0;
    int32_t feverTsubuCnt = 0;
    double feverBonusMoney = 0;
    double feverTotalMoney = 0;
    int32_t feverTsubuCntKiroku = 0;
    int32_t feverDispCnt = 0;

    rt::Clip& info_bar;
    rt::Clip& news_btn;
    rt::Clip& chara_field_mc;
    rt::Clip& tuto_mc1;
    rt::Clip& tuto_mc2;
    rt::Clip& start_logo;
    rt::Clip& end_logo;
    rt::Clip& icon2;
    rt::Clip& menu_bar;
    rt::Clip& floor_pop_mc;
    rt::Clip& result_pop;
    rt::Clip& tuto_pop;
    rt::Clip& op_pop;
    rt::Clip& houchi_pop;
    rt::Clip& kakushi_left;
    rt::Clip& kakushi_right;
    rt::Clip& culc_mc;
    rt::Clip& loading;
    CharaField chara_field;
    FloorPop floor_pop;
    HouchiPop houchiPop;
    ResultPop resultPop;
    // The news panel: a headline of an open floor, folded or unfolded as the player left it.
    NewsPanel news;
    // The tutorial: the step saved in Main's tutoFlg, shown and advanced by its part.
    Tutorial tutorial;

private:
    friend class FeverTime;

    void takeLayout();
    void loadSaved();
    void shiftForScreen();
    void culcMinY();
    void refitScreen(int32_t dStdY) override;
    void createFloors();
    void raiseInOrder();
    void setTapMoney();
    void openSavedFloors();
    void listenControls();
    void unlistenControls();
    void onMenu(int32_t index);
    void onFloorDown(int32_t floor, const rt::TouchEvent& event);
    void onFloorUp(int32_t floor, const rt::TouchEvent& event);
    bool culcStep();
    void playFloors();
    void checkShopInfo();
    void setVisibility();
    int32_t totalSouchiNum() const;

    rt::TextField& moneyText_;
    rt::TextField& mpsText_;
    // Reused every frame, so refreshing the grains allocates nothing.
    std::string numberScratch_;
    rt::DisplayObject& jishaIcon_;
    rt::DisplayObject& shopInfoMark_;
    std::array<rt::ListenerToken, 3> menuTokens_{};
    std::vector<rt::ListenerToken> floorDownTokens_;
    std::vector<rt::ListenerToken> floorUpTokens_;
    rt::ListenerToken jishaToken_;
    FeverTime fever_;
};
