#pragma once
// The tap field at the top of the factory screen: the chocolate bar that answers taps, the
// chocolate sea whose level follows the number of devices, the bar's looping animation and
// the pooled grain and number effects. The fever elements are laid out here, hidden.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "factory/ChocoSea.hpp"
#include "factory/NumEffect.hpp"
#include "factory/TsubuEffect.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Events.hpp"

class GameScene;
namespace rt {
class DesignLibrary;
class ImageLibrary;
class TextField;
}  // namespace rt

class CharaField {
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

    CharaField(rt::Clip& mc, const rt::DesignLibrary& design, const rt::ImageLibrary& images);
    ~CharaField();
    CharaField(const CharaField&) = delete;
    CharaField& operator=(const CharaField&) = delete;

    void _start(GameScene& owner);
    void _remove();
    void play_loop();
    void playTapMC();
    void setChocoSeaY(int32_t souchiNum);
    void setTsubuEffect(double x, double y);
    void setNumEffect(double x, double y, int32_t num);
    void addAutoTsubu();
    void playChocoKachiSound();

    rt::Clip& mc() const { return mc_; }
    const std::vector<std::shared_ptr<TsubuEffect>>& tsubuEffects() const { return tsubuEffArray_; }
    const std::vector<std::unique_ptr<NumEffect>>& numEffects() const { return numEffArray_; }
    const ChocoSea& sea() const { return sea_mc; }
    rt::Clip* tapClip() const { return tap_mc_; }

    GameScene* parentMC = nullptr;
    int32_t tapFlg = 0;

private:
    void hideFeverElements();
    void onTapDown(rt::TouchEvent& event);
    void onTapRelease();
    void addFrameScripts();
    // The fever grains and their input come with the fever; their place in _start.
    void createFeverTsubu() {}

    rt::Clip& mc_;
    const rt::DesignLibrary& design_;
    const rt::ImageLibrary& images_;
    rt::Clip* tap_mc_;
    rt::Clip* tapIn_;
    ChocoSea sea_mc;
    rt::TextField& count_text;
    std::vector<std::shared_ptr<TsubuEffect>> tsubuEffArray_;
    std::vector<std::unique_ptr<NumEffect>> numEffArray_;
    std::array<rt::ListenerToken, 3> tapTokens_{};
};
