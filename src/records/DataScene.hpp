#pragma once
// The records screen: seven statistics of the player's game, the replay of the opening story,
// the review page, the own-apps icon and three share buttons. A share while the offer shows
// (at most once every 12 hours, and only once a fever has been played) grants one fever on
// the factory screen. Like the other screens it shows the info bar, runs the offline-earnings
// cycle, tells of a due fever and of shop news, and opens the idle popup.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/Screen.hpp"
#include "common/AdSlots.hpp"
#include "factory/HouchiPop.hpp"
#include "factory/OpPop.hpp"
#include "records/DataBoard.hpp"
#include "runtime/Events.hpp"
#include "runtime/Store.hpp"

class MainServices;
class SoundSystem;
namespace rt {
class TextField;
}

class DataScene : public Screen, public OpPopHost {
public:
    // The least time between two share offers: 12 hours.
    static constexpr double SNS_FEVER_TIME_KANKAKU = 43200000;
    static constexpr int32_t REC_AD_RELOAD_SECONDS = 120;

    DataScene(int32_t sceneNo, MainServices& parentMC);
    ~DataScene() override;

    // Screen.
    void _start() override;
    void play_loop() override;
    void _remove() override;
    void openHouchiPop() override;
    std::string_view screenName() const override { return "DataScene"; }
    void inspect(rt::FieldSink& sink) const override;

    void reloadMps();
    void reloadMoney();
    void openOpPop();
    void closeOpPop() override;
    void closeHouchiPop() override;
    // The offer taken: the time saved at once, the notice away, one fever for the factory.
    void setSnsFever();

    // Touch-down handlers.
    void _op_btn();
    void _review_btn();
    void _tw_btn();
    void _line_btn();
    void _fb_btn();
    void _osusume_btn();
    void _game_btn();
    void _shop_btn();
    void _data_btn();

    // OpPopHost (the click as the idle popup has it).
    void playClickSound() override { Screen::playClickSound(); }
    void playJajanSound() override;
    void setMainSound(int32_t track) override;

    int32_t gameFlg = 0;
    // 0 no fever due seen yet, 1 a fever is due.
    int32_t feverStat = 0;
    int32_t shopInfoFlg = 0;
    // 0 no share offer, 1 the offer shows, 2 it was taken on this visit.
    int32_t snsFeverStat = 0;
    // Wall-clock milliseconds when an offer was last taken.
    double lastSnsTime = 0;

    rt::Clip& back_mc;
    rt::Clip& data_logo;
    rt::Clip& data_board;
    rt::Clip& op_btn;
    rt::Clip& review_btn;
    rt::Clip& sns_mc;
    rt::Clip& tw_btn;
    rt::Clip& line_btn;
    rt::Clip& fb_btn;
    rt::Clip& info_bar;
    rt::Clip& menu_bar;
    rt::Clip& op_pop;
    rt::Clip& houchi_pop;
    rt::Clip& kakushi_right;
    rt::Clip& kakushi_left;
    rt::Clip& culc_mc;
    rt::Clip& loading;
    // The rectangle slot's marker.
    rt::DisplayObject& dummy_ad;
    DataBoard dataBoard;
    OpPop opPop;
    HouchiPop houchiPop;

private:
    void loadLastSnsTime();
    void shiftForScreen();
    void refitScreen(int32_t dStdY) override;
    void raiseInOrder();
    void listenControls();
    void unlistenControls();
    bool culcStep();
    void checkSnsFever();
    void checkShopInfo();
    void checkFever();
    void share(void (MainServices::*shareOn)(std::string_view));

    // This screen's slots: the footer, the rectangle over dummy_ad and icon slot 2, with the
    // large one for the idle popup; the idle popup pauses the first three.
    static constexpr AdSlotSet AD_SLOTS = {AdSlot::Fotter, AdSlot::Rectangle, AdSlot::Large,
                                           AdSlot::Icon2};
    static constexpr AdSlotSet AD_PAUSED = {AdSlot::Fotter, AdSlot::Rectangle, AdSlot::Icon2};
    void startAd();
    void startRecAd();
    void stopRecAd();

    rt::TextField& moneyText_;
    rt::TextField& mpsText_;
    rt::DisplayObject& gameInfoMark_;
    rt::DisplayObject& shopInfoMark_;
    // Reused every frame, so refreshing the grains allocates nothing.
    std::string numberScratch_;

    struct Handler {
        rt::DisplayObject* target;
        rt::ListenerToken token;
    };
    std::array<Handler, 9> handlers_{};
};
