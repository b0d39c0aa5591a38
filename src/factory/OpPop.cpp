/*
 * Plays a story on the clip's own timeline: frame scripts stop it on the wait frames, a press on
 * the story sends it on, and the script on the end frame brings up the buttons. _set() comes
 * before opening, since the mode decides which buttons show. A close button only notifies the
 * host, while a replay restarts the timeline within the same opening, so tsubuCnt carries over
 * until the next _open().
 */
#include "factory/OpPop.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "runtime/DesignLibrary.hpp"

OpPop::OpPop(rt::Clip& mcIn)
    : mc(mcIn),
      close_btn(rt::requireChildObject(mcIn, "close_btn")),
      close_btn2(rt::requireChildObject(mcIn, "close_btn2")),
      replay_btn(rt::requireChildObject(mcIn, "replay_btn")) {
    // Exactly 138 frames is enough; a shorter clip would never reach the end script, which shows
    // the replay button.
    if (mc.totalFrames() < END_FRAME)
        throw std::runtime_error("opening story '" + mc.name + "' has " +
                                 std::to_string(mc.totalFrames()) + " frames, needs " +
                                 std::to_string(END_FRAME));
    for (int32_t i = 0; i < TSUBU_MAX; ++i)
        tsubuArray[static_cast<size_t>(i)] =
            &rt::requireChildObject(mc, "tsubu" + std::to_string(i));
    replayBtnX_ = replay_btn.x;
    mc.visible = false;
    mc.gotoAndStop(1);
    addScripts();
}

OpPop::~OpPop() {
    removeHandlers();
    // The scripts capture this object and the clip outlives it, so they must come off here.
    clearScripts();
}

void OpPop::addScripts() {
    // Each wait stops the story until a tap plays it on from the next frame.
    for (int32_t frame : WAIT_FRAMES) mc.addFrameScript(frame, [this] { mc.stop(); });
    mc.addFrameScript(END_FRAME, [this] { endAnime(); });
}

void OpPop::clearScripts() {
    for (int32_t frame : WAIT_FRAMES) mc.addFrameScript(frame, {});
    mc.addFrameScript(END_FRAME, {});
}

void OpPop::_set(OpPopHost& parentMCIn, int32_t modeFlgIn) {
    parentMC = &parentMCIn;
    // Any value other than MODE_RECORDS, such as 2 or -1, counts as first-run mode.
    modeFlg = modeFlgIn == MODE_RECORDS ? MODE_RECORDS : MODE_FIRST_RUN;
}

void OpPop::_open() {
    // Opening an open popup must not stack a second set of handlers.
    removeHandlers();
    stat = 1;
    mc.visible = true;
    storyToken_ = mc.on(rt::TouchType::Down, [this](rt::TouchEvent& e) { storyDown(e); });
    closeToken_ = close_btn.on(rt::TouchType::Down, [this](rt::TouchEvent&) { closeDown(); });
    close2Token_ = close_btn2.on(rt::TouchType::Down, [this](rt::TouchEvent&) { closeDown(); });
    replayToken_ = replay_btn.on(rt::TouchType::Down, [this](rt::TouchEvent&) { replayDown(); });
    // Each opening collects its grains afresh, so they always fill in from the first.
    tsubuCnt = 0;
    hideTsubu();
    startAnime();
}

void OpPop::startAnime() {
    replay_btn.visible = false;
    close_btn.visible = false;
    // Records mode leaves close_btn2 as it is, so the story can be closed there midway.
    if (modeFlg == MODE_FIRST_RUN) close_btn2.visible = false;
    mc.gotoAndStop(1);
}

void OpPop::endAnime() {
    mc.stop();
    // An end script that runs on a closed popup must not play the jingle or show buttons.
    if (stat == 0) return;
    if (parentMC) parentMC->playJajanSound();
    replay_btn.visible = true;
    if (modeFlg == MODE_FIRST_RUN) {
        replay_btn.x = replayBtnX_;
        close_btn.visible = true;
        return;
    }
    // close_btn stays hidden in records mode, where close_btn2 does its job.
    replay_btn.x = REPLAY_CENTER_X;
}

void OpPop::_close() {
    stat = 0;
    mc.visible = false;
    removeHandlers();
    mc.stop();
}

void OpPop::_remove() {
    _close();
}

void OpPop::openOnScreen() {
    mc.x = 0;
    mc.y = 0;
    _open();
    if (parentMC) parentMC->setMainSound(OPENING_MUSIC);
}

void OpPop::closeOnScreen() {
    mc.x = CLOSED_X;
    _close();
    if (parentMC) parentMC->setMainSound(FACTORY_MUSIC);
}

bool OpPop::isWaiting() const {
    if (mc.isPlaying()) return false;
    return std::find(WAIT_FRAMES.begin(), WAIT_FRAMES.end(), mc.currentFrame()) !=
           WAIT_FRAMES.end();
}

void OpPop::storyDown(const rt::TouchEvent& event) {
    if (stat == 0 || isOnButton(event.target)) return;
    if (!isWaiting()) return;
    // From frame 25 the story resumes at 26, past the script that stopped it.
    mc.gotoAndPlay(mc.currentFrame() + 1);
}

bool OpPop::isOnButton(const rt::DisplayObject* target) const {
    // A press on a button also reaches the clip's own listener, and its target may be a child
    // inside the button, so the parents are searched up to the clip. Without this, a replay press
    // could also count as a tap on the story.
    for (const rt::DisplayObject* node = target; node && node != &mc; node = node->parent()) {
        if (node == &close_btn || node == &close_btn2 || node == &replay_btn) return true;
    }
    return false;
}

void OpPop::closeDown() {
    if (!parentMC) return;
    parentMC->playClickSound();
    parentMC->closeOpPop();
}

void OpPop::replayDown() {
    if (parentMC) parentMC->playClickSound();
    // The count doubles as the index of the next picture: the first replay shows tsubu0, the 25th
    // shows tsubu24, and later ones only restart the story.
    if (tsubuCnt < TSUBU_MAX) {
        tsubuArray[static_cast<size_t>(tsubuCnt)]->visible = true;
        ++tsubuCnt;
    }
    startAnime();
}

void OpPop::hideTsubu() {
    for (rt::DisplayObject* tsubu : tsubuArray) tsubu->visible = false;
}

void OpPop::removeHandlers() {
    // Clearing the token lets _open(), _close() and the destructor each call this in any order
    // without removing a listener twice.
    auto drop = [](rt::DisplayObject& obj, rt::ListenerToken& token) {
        if (token) obj.off(token);
        token = {};
    };
    drop(mc, storyToken_);
    drop(close_btn, closeToken_);
    drop(close_btn2, close2Token_);
    drop(replay_btn, replayToken_);
}
