#pragma once
// The opening story: a popup whose own timeline tells how the factory began, in four parts
// that each wait for a tap. At its end the player may replay it, and every replay shows one
// more grain picture; in first-run mode (the factory screen's tutorial) it can be closed only
// at the end, in records mode at any time.
//
// The popup drives a clip placed in its screen's design; it finds the buttons and grain
// pictures there by name and puts its scripts on the clip's wait and end frames.
// The clip must outlive this object, which takes its handlers off the clip when destroyed.
#include <array>
#include <cstdint>

#include "app/Screen.hpp"
#include "factory/OpPopHost.hpp"
#include "runtime/Clip.hpp"

class OpPop {
public:
    static constexpr int32_t TSUBU_MAX = 25;
    static constexpr int32_t END_FRAME = 138;
    static constexpr std::array<int32_t, 4> WAIT_FRAMES = {1, 25, 40, 57};
    static constexpr int32_t MODE_FIRST_RUN = 0;
    static constexpr int32_t MODE_RECORDS = 1;
    // Where records mode puts the replay button at the end: the middle of the stage.
    static constexpr double REPLAY_CENTER_X = 320;
    static constexpr double CLOSED_X = Screen::CLOSED_X;
    static constexpr int32_t OPENING_MUSIC = 3;
    static constexpr int32_t FACTORY_MUSIC = 1;

    // Hides and stops the clip. Throws std::runtime_error naming a missing child or a
    // timeline shorter than the story.
    explicit OpPop(rt::Clip& mc);
    ~OpPop();
    OpPop(const OpPop&) = delete;
    OpPop& operator=(const OpPop&) = delete;

    void _set(OpPopHost& parentMC, int32_t modeFlg);
    void _open();
    // Back to the first wait with the replay and close buttons hidden.
    void startAnime();
    void endAnime();
    void _close();
    void _remove();

    // The screen's openOpPop(): the popup at the origin and open, the opening music on.
    void openOnScreen();
    // The screen's closeOpPop(), before its own next step: the popup away and closed, the
    // factory music back.
    void closeOnScreen();

    // Stopped on a wait frame, so a tap on the story plays on.
    bool isWaiting() const;

    rt::Clip& mc;
    OpPopHost* parentMC = nullptr;
    int32_t stat = 0;
    int32_t modeFlg = MODE_FIRST_RUN;
    int32_t tsubuCnt = 0;

    rt::DisplayObject& close_btn;
    rt::DisplayObject& close_btn2;
    rt::DisplayObject& replay_btn;
    std::array<rt::DisplayObject*, TSUBU_MAX> tsubuArray{};

private:
    void addScripts();
    void clearScripts();
    void storyDown(const rt::TouchEvent& event);
    void closeDown();
    void replayDown();
    bool isOnButton(const rt::DisplayObject* target) const;
    void hideTsubu();
    void removeHandlers();

    // The replay button's place in the design, used in first-run mode.
    double replayBtnX_ = 0;
    rt::ListenerToken storyToken_;
    rt::ListenerToken closeToken_;
    rt::ListenerToken close2Token_;
    rt::ListenerToken replayToken_;
};
