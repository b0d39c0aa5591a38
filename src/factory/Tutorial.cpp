/*
 * Drives a linear sequence whose position is the economy's tutoFlg, which nextTuto also writes to
 * the save record. Taps, purchases, popup closes and the timed wait all end in nextTuto, which
 * rests both hints and lets dispTuto show what belongs to the new step. _set has to run before
 * _start, since tutoPop refuses to open a page until it knows its owner.
 */
#include "factory/Tutorial.hpp"

#include "app/MainServices.hpp"
#include "app/Screen.hpp"
#include "factory/CharaField.hpp"

Tutorial::Tutorial(MainServices& owner, Parts parts)
    : tutoPop(parts.tuto_pop), opPop(parts.op_pop), parentMC(owner), parts_(parts) {}

void Tutorial::_set() {
    tutoPop._set(*this);
    opPop._set(*this, OpPop::MODE_FIRST_RUN);
}

int32_t Tutorial::step() const {
    return parentMC.economy.tutoFlg;
}

void Tutorial::_start() {
    if (step() < STEP_DONE) {
        dispTuto();
    } else {
        dropTuto();
    }
}

void Tutorial::play_loop() {
    if (step() != STEP_WAIT) return;
    // The first 72 calls only count; the 73rd moves on to step 6, which has a page.
    if (tutoDispCnt < TUTO_DISP_CNT_MAX) {
        ++tutoDispCnt;
        return;
    }
    nextTuto();
}

void Tutorial::tapped() {
    if (step() == STEP_ANIME && parentMC.economy.money >= FIRST_PRICE) nextTuto();
}

void Tutorial::bought() {
    if (step() == STEP_BUY) nextTuto();
}

bool Tutorial::waiting() const {
    return step() == STEP_WAIT;
}

void Tutorial::dispTuto() {
    int32_t at = step();
    if (TutoPop::hasPage(at)) {
        openTutoPop(at);
        return;
    }
    if (at == STEP_STORY) {
        openOpPop();
    } else if (at == STEP_ANIME) {
        TutoPop::playHint(parts_.tuto_mc1);
        parts_.chara_field.playTapMC();
    } else if (at == STEP_BUY) {
        TutoPop::playHint(parts_.tuto_mc2);
    }
}

void Tutorial::nextTuto() {
    Economy& e = parentMC.economy;
    // Adding as unsigned keeps the increment defined even for a flag at the top of the int32_t
    // range.
    e.tutoFlg = static_cast<int32_t>(static_cast<uint32_t>(e.tutoFlg) + 1u);
    parentMC.so.set("tutoFlg", rt::Value(e.tutoFlg));
    parentMC.so.flush();
    if (e.tutoFlg == STEP_ANIME) {
        parts_.gameFlg = 1;
        parentMC.saveData.startGame();
    }
    // Both go to rest before dispTuto, which starts again only the one the new step points with.
    TutoPop::stopHint(parts_.tuto_mc1);
    TutoPop::stopHint(parts_.tuto_mc2);
    dispTuto();
}

void Tutorial::dropTuto() {
    // Kept in the tree (the scroller moves the pointers) but out of sight and reach.
    for (rt::Clip* clip : {&parts_.tuto_mc1, &parts_.tuto_mc2, &parts_.tuto_pop})
        Screen::park(*clip);
}

void Tutorial::openTutoPop(int32_t at) {
    Screen::showAtOrigin(parts_.tuto_pop);
    tutoPop._open(at);
}

void Tutorial::closeTutoPop() {
    // Put away first, because nextTuto shows the following step before it returns.
    Screen::park(parts_.tuto_pop);
    tutoPop._close();
    nextTuto();
}

void Tutorial::openOpPop() {
    opPop.openOnScreen();
}

void Tutorial::closeOpPop() {
    opPop.closeOnScreen();
    nextTuto();
}

void Tutorial::playClickSound() {
    parentMC.sound.play(parentMC.sound.clickSound, *parentMC.sound.clickSoundTransform);
}

void Tutorial::playJajanSound() {
    parentMC.sound.play(parentMC.sound.jajanSound, *parentMC.sound.soundTransform100);
}

void Tutorial::setMainSound(int32_t track) {
    parentMC.setMainSound(track);
}
