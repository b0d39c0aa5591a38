/*
 * Reveals a fever's outcome step by step and passes the player's choice on to the host screen.
 * _set has to come first, since the sounds, the ad and the reveal itself all go through the host.
 * _open stores and formats the figures and puts dispFlg back to 0; play_loop then moves it up to 5
 * through the count, the formula, the bonus and the total. The buttons appear with stage 5, and
 * _close stops both the reveal and the ad.
 */
#include "factory/ResultPop.hpp"

#include "app/SoundSystem.hpp"
#include "common/Ad.hpp"
#include "common/NumberFormat.hpp"
#include "runtime/DesignLibrary.hpp"
#include "runtime/TextField.hpp"

namespace {

constexpr int32_t UPDATE_MARK_FIRST = 2;
constexpr int32_t UPDATE_MARK_REST = 5;
constexpr std::string_view SUM_HEAD = "= ";

}  // namespace

ResultPop::ResultPop(rt::Clip& mcIn)
    : mc(mcIn),
      cnt_text(rt::requireChild<rt::TextField>(mcIn, "cnt_text")),
      culc_text(rt::requireChild<rt::TextField>(mcIn, "culc_text")),
      shiki_text(rt::requireChild<rt::TextField>(mcIn, "shiki_text")),
      bonusMoney_text(rt::requireChild<rt::TextField>(mcIn, "bonusMoney_text")),
      totalMoney_text(rt::requireChild<rt::TextField>(mcIn, "totalMoney_text")),
      close_btn(rt::requireChild<rt::Clip>(mcIn, "close_btn")),
      tw_btn(rt::requireChild<rt::Clip>(mcIn, "tw_btn")),
      line_btn(rt::requireChild<rt::Clip>(mcIn, "line_btn")),
      fb_btn(rt::requireChild<rt::Clip>(mcIn, "fb_btn")),
      update_mark(rt::requireChild<rt::Clip>(mcIn, "update_mark")),
      dummy_ad(rt::requireChildObject(mcIn, "dummy_ad")),
      waku5(rt::requireChildObject(mcIn, "waku5")) {
    mc.stop();
    mc.gotoAndStop(1);
    mc.visible = false;
    update_mark.gotoAndStop(1);
    update_mark.visible = false;
    update_mark.mouseEnabled = false;
    // Played from frame 2, the mark stops itself on frame 5 instead of looping back to its resting
    // frame.
    update_mark.addFrameScript(UPDATE_MARK_REST, [this] { update_mark.stop(); });
    // The marker only lends its place and size; the frame shows once an ad has loaded.
    dummy_ad.mouseEnabled = false;
    waku5.mouseEnabled = false;
    waku5.visible = false;
}

ResultPop::~ResultPop() {
    unlistenButtons();
}

void ResultPop::_set(ResultPopHost& parentMCIn) {
    parentMC = &parentMCIn;
}

void ResultPop::_open(int32_t count, double mpsIn, double bonus, double total,
                      int32_t updateFlgIn) {
    stat = 1;
    mc.visible = true;
    feverTsubuCnt = count;
    mps = mpsIn;
    feverBonusMoney = bonus;
    feverTotalMoney = total;
    updateFlg = updateFlgIn;
    // Formatted once, because the reveal cuts pieces from these strings and shareMessage repeats
    // the total exactly as shown.
    std::string countStr = NumberFormat::integer(count);
    feverBonusMoneyStr = NumberFormat::whole(bonus);
    feverTotalMoneyStr = NumberFormat::whole(total);
    cnt_text.setText(countStr);
    // This only spells the formula out; the bonus comes ready from the caller. An mps of 250.5 and
    // a count of 40 read "= 250.5 ÷ 10000 × 40 × 40".
    std::string culc(SUM_HEAD);
    culc += NumberFormat::oneDecimal(mps);
    culc += " ÷ 10000 × ";
    culc += countStr;
    culc += " × ";
    culc += countStr;
    culc_text.setText(culc);
    for (rt::DisplayObject* obj :
         std::initializer_list<rt::DisplayObject*>{&cnt_text, &culc_text, &shiki_text})
        obj->visible = false;
    update_mark.gotoAndStop(1);
    update_mark.visible = false;
    showButtons(false);
    bonusMoney_text.setText("");
    totalMoney_text.setText("");
    listenButtons();
    dispFlg = 0;
    dispCnt = 0;
    startAd();
}

void ResultPop::_close() {
    stopAd();
    // With stat at 0 play_loop returns at once, so a reveal cut short stays put until _open
    // restarts it.
    stat = 0;
    mc.visible = false;
    unlistenButtons();
}

void ResultPop::play_loop() {
    if (stat != 1 || !parentMC) return;
    switch (dispFlg) {
        case 0:
            if (waited()) showCount();
            break;
        case 1:
            if (waited()) showSum();
            break;
        case 2:
            if (!revealStep(feverBonusMoneyStr, bonusMoney_text)) break;
            // The reveal writes the bare number, so the head is added in the same call that brings
            // out its last character.
            bonusMoney_text.setText(std::string(SUM_HEAD) + feverBonusMoneyStr);
            dispFlg = 3;
            break;
        case 3:
            numLength = static_cast<int32_t>(feverTotalMoneyStr.size());
            numDispCnt = 0;
            numDispCntMax = TOTAL_STEP;
            dispFlg = 4;
            break;
        case 4:
            if (!revealStep(feverTotalMoneyStr, totalMoney_text)) break;
            showButtons(true);
            dispFlg = 5;
            break;
        default:
            break;
    }
}

// Holds a stage for DISP_WAIT (12) calls and lets the 13th through, clearing the counter for the
// next wait.
bool ResultPop::waited() {
    if (dispCnt < DISP_WAIT) {
        ++dispCnt;
        return false;
    }
    dispCnt = 0;
    return true;
}

void ResultPop::showCount() {
    const SoundSystem& sound = parentMC->soundSystem();
    cnt_text.visible = true;
    play(sound.countSound, *sound.soundTransform50);
    // The mark's sound plays on top of the count's; a flag other than 1 leaves the mark hidden.
    if (updateFlg == 1) {
        update_mark.visible = true;
        update_mark.gotoAndPlay(UPDATE_MARK_FIRST);
        play(sound.updateSound, *sound.soundTransform100);
    }
    dispFlg = 1;
}

void ResultPop::showSum() {
    const SoundSystem& sound = parentMC->soundSystem();
    culc_text.visible = true;
    shiki_text.visible = true;
    numLength = static_cast<int32_t>(feverBonusMoneyStr.size());
    numDispCnt = 0;
    numDispCntMax = BONUS_STEP;
    play(sound.countSound, *sound.soundTransform50);
    dispFlg = 2;
}

// Waits numDispCntMax calls, then uncovers one more character from the right. numLength counts
// those still hidden: for "1234" it falls from 4 to 0 while the field reads "4", "34", "234" and
// "1234", and the last returns true. The caller must set numLength to the text's size beforehand,
// or substr could start past the end.
bool ResultPop::revealStep(const std::string& text, rt::TextField& field) {
    if (numDispCnt < numDispCntMax) {
        ++numDispCnt;
        return false;
    }
    numDispCnt = 0;
    // An empty text stays at 0 and finishes on its first step; a negative length would make substr
    // throw.
    if (numLength > 0) --numLength;
    field.setText(std::string_view(text).substr(static_cast<size_t>(numLength)));
    const SoundSystem& sound = parentMC->soundSystem();
    if (&field == &totalMoney_text) {
        play(sound.coinSound, *sound.soundTransform70);
    } else {
        play(sound.countSound, *sound.soundTransform50);
    }
    return numLength == 0;
}

void ResultPop::showButtons(bool shown) {
    for (Button b : {CLOSE, TW, LINE, FB}) button(b).visible = shown;
}

rt::Clip& ResultPop::button(Button b) const {
    switch (b) {
        case CLOSE:
            return close_btn;
        case TW:
            return tw_btn;
        case LINE:
            return line_btn;
        case FB:
            break;
    }
    return fb_btn;
}

void ResultPop::listenButtons() {
    // Earlier listeners go first, so opening twice in a row does not make one press count twice.
    unlistenButtons();
    for (Button b : {CLOSE, TW, LINE, FB})
        tokens_[b] = button(b).on(rt::TouchType::Down, [this, b](rt::TouchEvent&) { onButton(b); });
}

void ResultPop::unlistenButtons() {
    for (Button b : {CLOSE, TW, LINE, FB}) {
        // Empty tokens are skipped and used ones cleared, so _close and the destructor can both
        // call this.
        if (tokens_[b]) button(b).off(tokens_[b]);
        tokens_[b] = {};
    }
}

std::string ResultPop::shareMessage() const {
    std::string message(SHARE_HEAD);
    message += feverTotalMoneyStr;
    message += SHARE_TAIL;
    return message;
}

void ResultPop::onButton(Button b) {
    if (!parentMC) return;
    switch (b) {
        case CLOSE: {
            const SoundSystem& sound = parentMC->soundSystem();
            play(sound.clickSound, *sound.clickSoundTransform);
            // The popup does not hide itself here; that is left to the host.
            parentMC->closeResultPop();
            break;
        }
        // The share pages play their own click.
        case TW:
            parentMC->_tw(shareMessage());
            break;
        case LINE:
            parentMC->_line(shareMessage());
            break;
        case FB:
            parentMC->_fb(shareMessage());
            break;
    }
}

// Relies on parentMC being set, which play_loop and onButton check before they get here.
void ResultPop::play(const Sound& sound, const SoundTransform& transform) const {
    parentMC->soundSystem().play(sound, transform);
}

void ResultPop::setAd() {
    // Does nothing before _set, like startAd and stopAd, so _open and _close also run without a
    // host.
    if (parentMC) parentMC->rectangleAd()._set(Ad::markerRect(dummy_ad, mc), AD_RELOAD_SECONDS);
}

void ResultPop::startAd() {
    if (parentMC) parentMC->rectangleAd()._start();
}

void ResultPop::stopAd() {
    if (parentMC) parentMC->rectangleAd()._stop();
}
