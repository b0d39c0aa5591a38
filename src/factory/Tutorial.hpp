#pragma once
// The factory's tutorial: the step saved in tutoFlg, shown as the opening story, a page of the
// tutorial popup or a pointing hint, and advanced by the popups' close buttons, the first
// taps, the first purchase and a short wait. It owns the two popups it shows and answers them.
#include <cstdint>

#include "factory/OpPop.hpp"
#include "factory/OpPopHost.hpp"
#include "factory/TutoPop.hpp"
#include "factory/TutoPopHost.hpp"
#include "runtime/Clip.hpp"

class MainServices;
class CharaField;

class Tutorial : public TutoPopHost, public OpPopHost {
public:
    static constexpr int32_t TUTO_DISP_CNT_MAX = 72;
    static constexpr int32_t STEP_STORY = 1;
    static constexpr int32_t STEP_ANIME = 3;
    static constexpr int32_t STEP_BUY = 4;
    static constexpr int32_t STEP_WAIT = 5;
    static constexpr int32_t STEP_DONE = 7;
    // Grains that end the tapping step.
    static constexpr double FIRST_PRICE = 15;

    struct Parts {
        rt::Clip& tuto_mc1;
        rt::Clip& tuto_mc2;
        rt::Clip& tuto_pop;
        rt::Clip& op_pop;
        CharaField& chara_field;
        // The screen's gameFlg, set when the tutorial starts the game.
        int32_t& gameFlg;
    };

    Tutorial(MainServices& parentMC, Parts parts);

    // The popups answer here.
    void _set();
    // At the screen's start: the step shown, or everything of it put away once done.
    void _start();
    void _remove() { opPop._remove(); }
    // Once a frame: the wait of step 5.
    void play_loop();

    // What moves the tutorial on: a tap on the bar, a device bought.
    void tapped();
    void bought();
    // Step 5 holds the menu.
    bool waiting() const;

    void nextTuto();
    void dispTuto();
    void openTutoPop(int32_t step);
    void openOpPop();

    // TutoPopHost, OpPopHost.
    void closeTutoPop() override;
    void closeOpPop() override;
    void playClickSound() override;
    void playJajanSound() override;
    void setMainSound(int32_t track) override;

    int32_t tutoDispCnt = 0;
    TutoPop tutoPop;
    OpPop opPop;

private:
    void dropTuto();
    int32_t step() const;

    MainServices& parentMC;
    Parts parts_;
};
