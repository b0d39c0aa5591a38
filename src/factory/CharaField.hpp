#pragma once
// The tap field at the top of the factory screen: the chocolate bar that answers taps, the
// chocolate sea whose level follows the number of devices, the bar's looping animation and
// the pooled grain and number effects. It also hosts the fever's controls: the pull switch,
// the notice and remaining-time boards, the explanation, the count and the wall of grains.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "factory/ChocoSea.hpp"
#include "factory/FeverWall.hpp"
#include "factory/FeverWallHost.hpp"
#include "factory/NumEffect.hpp"
#include "factory/TsubuEffect.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Events.hpp"

class CharaFieldHost;
class MainServices;
namespace rt {
class DesignLibrary;
class ImageLibrary;
class TextField;
}  // namespace rt

class CharaField : private FeverWallHost {
public:
    static constexpr int32_t TSUBU_EFF_MAX = 10;
    static constexpr int32_t NUM_EFF_MAX = 15;
    static constexpr double CHOCO_SEA_Y_MAX = 430;
    static constexpr double CHOCO_SEA_Y_MIN = 273;
    static constexpr double CHOCO_SEA_Y_MOVE_TANNI = (273.0 - 430.0) / 500.0;
    static constexpr double TAP_SCALE = 0.96;
    // Where the animation's "+1" appears, in field coordinates.
    static constexpr double AUTO_TSUBU_X = 210;
    static constexpr double AUTO_TSUBU_Y = 160;
    // The animation's loop: frames 2 to 36, frame 37 goes back to 2.
    static constexpr int32_t ANIME_FIRST = 2;
    static constexpr int32_t ANIME_LOOP_END = 37;
    static constexpr int32_t ANIME_KACHI_FRAME = 16;
    static constexpr int32_t ANIME_AUTO_TSUBU_FRAME = 22;

    // The remaining-time board's text at the pull.
    static constexpr int32_t FEVER_LIMIT_START = 20;
    // At this many seconds or fewer the remaining-time board warns.
    static constexpr int32_t FEVER_LIMIT_WARN = 3;

    CharaField(rt::Clip& mc, const rt::DesignLibrary& design, const rt::ImageLibrary& images);
    ~CharaField() override;
    CharaField(const CharaField&) = delete;
    CharaField& operator=(const CharaField&) = delete;

    void _start(CharaFieldHost& owner, MainServices& services);
    void _remove();
    void play_loop();
    void playTapMC();
    void setChocoSeaY(int32_t souchiNum);
    void setTsubuEffect(double x, double y);
    void setNumEffect(double x, double y, int32_t num);
    void addAutoTsubu();
    void playChocoKachiSound();

    // The fever: ready (switch and notice board drop in), started by the pull, ended by the
    // screen's clock. The wall itself is FeverWall.
    void setFeverTime();
    void startFeverTime();
    void endFeverTime();
    void dispFeverLimit(int32_t seconds);
    void dispFeverYokokuTime(std::string_view text);
    void addFeverTsubuNum(int32_t count) override;
    void dispFeverTsubuNum();
    void delFeverTsubuNum() override;
    // "+" and the total rising from the bar when the result is paid.
    void playFeverMoney(std::string_view text);
    void _fever_btn();

    rt::Clip& mc() const { return mc_; }
    const std::vector<std::shared_ptr<TsubuEffect>>& tsubuEffects() const { return tsubuEffArray_; }
    const std::vector<std::unique_ptr<NumEffect>>& numEffects() const { return numEffArray_; }
    const ChocoSea& sea() const { return sea_mc; }
    rt::Clip* tapClip() const { return tap_mc_; }
    FeverWall& wall() { return *wall_; }
    const FeverWall& wall() const { return *wall_; }
    rt::Clip& feverBtn() const { return fever_btn; }
    rt::Clip& feverNoticeBoard() const { return feverYokoku_board; }
    rt::Clip& limitBoard() const { return limit_board; }
    const rt::TextField& countText() const { return count_text; }

    CharaFieldHost* parentMC = nullptr;
    MainServices* services_ = nullptr;
    int32_t tapFlg = 0;

private:
    void hideFeverElements();
    void onTapDown(rt::TouchEvent& event);
    void onTapRelease();
    void addFrameScripts();
    void addFeverFrameScripts();
    void createFeverTsubu();
    void listenFever();
    void unlistenFever();
    void stopChocoAnime() override;

    rt::Clip& mc_;
    const rt::DesignLibrary& design_;
    const rt::ImageLibrary& images_;
    rt::Clip* tap_mc_;
    rt::Clip* tapIn_;
    ChocoSea sea_mc;
    rt::TextField& count_text;
    rt::Clip& fever_btn;
    rt::Clip& feverYokoku_board;
    rt::Clip& limit_board;
    rt::Clip& limitIn_;
    rt::TextField& limitText_;
    rt::TextField& yokokuText_;
    rt::Clip& setsumei_mc;
    rt::Clip& feverMoney_eff;
    rt::TextField& feverMoneyText_;
    std::unique_ptr<FeverWall> wall_;
    // Reused for the count and the seconds, so a frame of play allocates nothing.
    std::string numberScratch_;
    std::vector<std::shared_ptr<TsubuEffect>> tsubuEffArray_;
    std::vector<std::unique_ptr<NumEffect>> numEffArray_;
    std::array<rt::ListenerToken, 3> tapTokens_{};
    std::array<rt::ListenerToken, 6> feverTokens_{};
};
