/*
 * Runs one fever from countdown to payment as a state machine over the screen's feverStat. step()
 * acts on the current state once per call: the countdown leads to readiness, the running clock to
 * the end, and a counted wait to the result popup. Two changes come from outside step():
 * startFeverTime() takes READY to RUNNING, and closeResultPop() takes RESULT to CLOSED. The grain
 * count and the money sit in the scene's fields, cleared at readiness, turned into a bonus at the
 * end and paid when the popup closes.
 */
#include "factory/FeverTime.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/MainServices.hpp"
#include "common/NumberFormat.hpp"
#include "factory/Floor.hpp"
#include "factory/GameScene.hpp"
#include "factory/YScroll.hpp"
#include "runtime/DesignLibrary.hpp"
#include "runtime/DrawAhead.hpp"
#include "runtime/Stage.hpp"

namespace {

// Values for setMainSound(): fever music from the pull, silence while the result popup is open,
// factory music again once it closes.
constexpr int32_t MUSIC_SILENT = 0;
constexpr int32_t MUSIC_FACTORY = 1;
constexpr int32_t MUSIC_FEVER = 2;

}  // namespace

// The initialisers read scene.parentMC and scene.menu_bar, so the scene must have both in place
// before it builds this object.
FeverTime::FeverTime(GameScene& scene)
    : scene_(scene),
      main_(scene.parentMC),
      alertMark_(rt::requireChildObject(scene.menu_bar, "game_btn.info_mark")) {
    alertMark_.visible = false;
    rt::Clip& bar = scene_.info_bar;
    // The bar rests at two frames: playing from 2 it halts at INFO_BAR_FEVER_FRAME, and playing on
    // from there it reaches its last frame and returns to 1.
    bar.addFrameScript(INFO_BAR_FEVER_FRAME, [&bar] { bar.stop(); });
    bar.addFrameScript(bar.totalFrames(), [&bar] { bar.gotoAndStop(1); });
    // The logos play once and wait hidden on their first frame.
    for (rt::Clip* logo : {&scene_.start_logo, &scene_.end_logo}) {
        logo->addFrameScript(logo->totalFrames(), [logo] {
            logo->gotoAndStop(1);
            logo->visible = false;
        });
    }
}

void FeverTime::step() {
    GameScene& s = scene_;
    switch (s.feverStat) {
        case NOT_READY:
            checkReady();
            break;
        case READY:
            showAlert();
            break;
        case RUNNING:
            countClock();
            break;
        case ENDED:
            waitForResult();
            break;
        case RESULT:
            s.resultPop.play_loop();
            break;
        case CLOSED:
            // CLOSED lasts a single step, so readiness is checked again from the next one. The
            // news button hidden at the pull comes back here, and only if newsStartFlg is 1.
            s.feverStat = NOT_READY;
            if (s.news.newsStartFlg == 1) s.news_btn.visible = true;
            break;
        default:
            break;
    }
}

void FeverTime::checkReady() {
    dispFeverYokokuTime();
    Economy& e = main_.economy;
    // Either the economy's own check or a share flag of 1 makes the fever ready; the countdown
    // above is refreshed in both cases.
    if (!e.checkFeverTime() && main_.snsFeverFlg != 1) return;
    // One chime per readiness, kept across restarts by the saved flag.
    if (e.feverInfoFlg == 0) {
        e.feverInfoFlg = 1;
        main_.saveData.saveFeverInfoFlg();
        main_.sound.play(main_.sound.infoSound, *main_.sound.soundTransform100);
    }
    setFeverTime();
    scene_.feverStat = READY;
}

void FeverTime::showAlert() {
    GameScene& s = scene_;
    alertMark_.visible = s.chara_field_mc.y < s.MAX_Y - ALERT_SCROLL;
}

void FeverTime::dispFeverYokokuTime() {
    const Economy& e = main_.economy;
    double left = e.lastFeverTime + Economy::FEVER_KANKAKU_TIME - e.nowTime;
    // The text drops the hours, so only the time within the hour counts: taken exactly from
    // the double, however far the clocks lie apart (a fever a thousand years away shows the
    // minutes and seconds all the same).
    constexpr double HOUR_MS = 3600000;
    // For example, 3,725,000 ms left becomes 125,000, shown as 2 minutes 5 seconds. The min()
    // turns infinity into a finite value, because fmod of infinity is NaN and must not reach the
    // integer cast. A NaN fails the comparison and ends up as -1.
    if (left > 0) left = std::fmod(std::min(left, std::numeric_limits<double>::max()), HOUR_MS);
    int64_t ms = left > 0 ? static_cast<int64_t>(left) : -1;
    // The text shows minutes and seconds, both taken from the whole seconds.
    int64_t seconds = ms < 0 ? -1 : ms / 1000;
    if (seconds == shownSeconds_) return;
    shownSeconds_ = seconds;
    timeScratch_ = ms < 0 ? std::string("00:00") : GameScene::TimeGetTimeString(ms);
    scene_.chara_field.dispFeverYokokuTime(timeScratch_);
}

void FeverTime::setFeverTime() {
    GameScene& s = scene_;
    s.feverTsubuCnt = 0;
    s.feverTotalMoney = 0;
    s.feverBonusMoney = 0;
    s.chara_field.setFeverTime();
    // The art of the pull (the logos, the wall, the boards) is decoded while the switch hangs,
    // not in the fever's first frame.
    rt::DrawAhead& ahead = main_.platform.stage.drawAhead();
    ahead.addImages(s.chara_field.mc());
    ahead.addImages(s.start_logo);
    ahead.addImages(s.end_logo);
}

void FeverTime::startFeverTime() {
    GameScene& s = scene_;
    // A pull in any other state is ignored, so a repeated call cannot restart the clock or count a
    // second fever.
    if (s.feverStat != READY) return;
    s.stopIconAd();
    main_.saveData.addFeverTimeNum();
    s.feverStat = RUNNING;
    s.chara_field.startFeverTime();
    // A share fever leaves the 40-minute clock as it is.
    if (main_.snsFeverFlg == 0) {
        main_.saveData.saveLastFeverTime();
    } else {
        main_.snsFeverFlg = 0;
    }
    // Cleared and saved so that the next readiness chimes again.
    main_.economy.feverInfoFlg = 0;
    main_.saveData.saveFeverInfoFlg();
    s.info_bar.gotoAndPlay(2);
    s.start_logo.visible = true;
    s.start_logo.gotoAndPlay(2);
    s.yScroll->setStdPosition();
    s.yScroll->_lock();
    alertMark_.visible = false;
    s.news_btn.visible = false;
    setFloorsAnimating(false);
    main_.setMainSound(MUSIC_FEVER);
    main_.sound.play(main_.sound.startSound, *main_.sound.soundTransform100);
}

void FeverTime::countClock() {
    GameScene& s = scene_;
    // Tested before counting, so the fever ends on the step after the count reaches its maximum.
    // With 480 frames the board shows 19 at count 24 and 0 at count 480, and the click sounds at
    // 3, 2, 1 and 0.
    if (s.feverTimeCnt >= GameScene::FEVER_TIME_CNT_MAX) {
        endFeverTime();
        s.feverStat = ENDED;
        // startFeverTime() does not reset the clock, so the next fever relies on this zero;
        // waitForResult() likewise needs feverDispCnt at 0.
        s.feverTimeCnt = 0;
        s.feverDispCnt = 0;
        return;
    }
    ++s.feverTimeCnt;
    if (s.feverTimeCnt % FRAME_RATE != 0) return;
    int32_t seconds = (GameScene::FEVER_TIME_CNT_MAX - s.feverTimeCnt) / FRAME_RATE;
    s.chara_field.dispFeverLimit(seconds);
    if (seconds <= LAST_TICKS)
        main_.sound.play(main_.sound.clickSound, *main_.sound.soundTransform100);
}

void FeverTime::endFeverTime() {
    GameScene& s = scene_;
    s.chara_field.endFeverTime();
    s.yScroll->_unlock();
    // Steps past the frame whose script stops the bar, letting it play out.
    s.info_bar.gotoAndPlay(s.info_bar.currentFrame() + 1);
    s.end_logo.visible = true;
    s.end_logo.gotoAndPlay(2);
    double count = s.feverTsubuCnt;
    // The bonus grows with the square of the count and is rounded up: mps 5000 and 3 grains give
    // 4.5, so 5, and a total of 8.
    s.feverBonusMoney = std::ceil(main_.economy.mps / 10000 * count * count);
    s.feverTotalMoney = s.feverBonusMoney + count;
    main_.sound.play(main_.sound.endSound, *main_.sound.soundTransform50);
    setFloorsAnimating(true);
}

void FeverTime::waitForResult() {
    GameScene& s = scene_;
    // Zero marks the first step of the wait, so setAd() is called once per fever, ahead of the
    // popup.
    if (s.feverDispCnt == 0) s.resultPop.setAd();
    if (s.feverDispCnt < GameScene::FEVER_DISP_CNT_MAX) {
        ++s.feverDispCnt;
        return;
    }
    // The board is gone by now; it is set back for the next fever.
    s.chara_field.dispFeverLimit(GameScene::FEVER_TIME_CNT_MAX);
    openResultPop();
    s.feverStat = RESULT;
    s.feverDispCnt = 0;
    main_.setMainSound(MUSIC_SILENT);
    main_.sound.play(main_.sound.finSound, *main_.sound.soundTransform100);
}

void FeverTime::openResultPop() {
    GameScene& s = scene_;
    s.stopIconAd();
    int32_t updateFlg = 0;
    // Equalling the record does not count as beating it.
    if (s.feverTsubuCnt > s.feverTsubuCntKiroku) {
        updateFlg = 1;
        saveFeverTsubuCnt();
    }
    s.showAtOrigin(s.result_pop);
    s.resultPop._open(s.feverTsubuCnt, main_.economy.mps, s.feverBonusMoney, s.feverTotalMoney,
                      updateFlg);
}

void FeverTime::saveFeverTsubuCnt() {
    GameScene& s = scene_;
    s.feverTsubuCntKiroku = s.feverTsubuCnt;
    s.so.set("feverTsubuCntKiroku", rt::Value(s.feverTsubuCntKiroku));
    s.so.flush();
}

void FeverTime::closeResultPop() {
    GameScene& s = scene_;
    s.park(s.result_pop);
    s.resultPop._close();
    main_.setMainSound(MUSIC_FACTORY);
    s.feverStat = CLOSED;
    // The text must be built before addFeverResult(), which zeroes the total. A fever without
    // grains has a total of 0 and shows and pays nothing.
    if (s.feverTotalMoney >= 1) {
        std::string text = "+";
        NumberFormat::appendWhole(text, s.feverTotalMoney);
        s.chara_field.playFeverMoney(text);
        addFeverResult();
    }
    s.startIconAd();
}

void FeverTime::addFeverResult() {
    GameScene& s = scene_;
    if (s.feverTotalMoney <= 0) return;
    main_.saveData.addfeverTotalMoney(s.feverTotalMoney);
    main_.economy.addMoney(s.feverTotalMoney);
    // Zeroed after payment, so a second call returns early instead of paying twice.
    s.feverTotalMoney = 0;
}

void FeverTime::setFloorsAnimating(bool animating) {
    for (auto& floor : scene_.floorArray) {
        if (animating) {
            floor->startAnime();
        } else {
            floor->stopAnime();
        }
    }
}
