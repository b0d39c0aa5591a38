#pragma once
// The factory screen with a fever due: helpers that ready it, pull the switch, bring the wall
// down and stroke across it in field coordinates, frame by frame.
#include <algorithm>
#include <string>
#include <vector>

#include "../factory_screen/FactoryFixture.hpp"
#include "factory/FeverTime.hpp"
#include "factory/FeverWall.hpp"
#include "runtime/TextField.hpp"

class FeverTest : public FactoryTest {
protected:
    static constexpr int WALL_ARRIVES = 30 + 15;

    // The 40-minute clock ran out a second ago.
    void makeDue() {
        Economy& e = main->economy;
        e.lastFeverTime = e.nowTime - Economy::FEVER_KANKAKU_TIME - 1000;
    }
    void readyFever() {
        makeDue();
        runtime->runFrames(1);
        ASSERT_EQ(scene().feverStat, FeverTime::READY);
    }
    // Ready, the switch dropped in, pulled.
    void pullSwitch() {
        readyFever();
        runtime->runFrames(12);
        tap("chara_field.fever_btn");
        ASSERT_EQ(scene().feverStat, FeverTime::RUNNING);
    }
    void startPlay() {
        pullSwitch();
        runtime->runFrames(WALL_ARRIVES);
        ASSERT_EQ(wall().feverDispStat, FeverWall::PLAY);
    }
    FeverWall& wall() { return scene().chara_field.wall(); }

    // Field coordinates to the stage.
    rt::Point onStage(double fx, double fy) {
        return scene().chara_field_mc.localToGlobal({fx, fy});
    }
    void fieldDown(double fx, double fy) { runtime->pointerDown(onStage(fx, fy)); }
    void fieldMove(double fx, double fy) { runtime->pointerMove(onStage(fx, fy)); }
    void fieldUp(double fx, double fy) { runtime->pointerUp(onStage(fx, fy)); }

    // From the result's wait to the popup fully counted.
    void countUpResult() {
        GameScene& s = scene();
        for (int i = 0; i < 2000 && !(s.feverStat == FeverTime::RESULT && s.resultPop.dispFlg == 5);
             ++i)
            runtime->runFrames(1);
        ASSERT_EQ(s.resultPop.dispFlg, 5);
    }
    // The clock run out from wherever it stands.
    void runClockOut() {
        for (int i = 0; i < 600 && scene().feverStat == FeverTime::RUNNING; ++i)
            runtime->runFrames(1);
        ASSERT_EQ(scene().feverStat, FeverTime::ENDED);
    }

    int heard(const std::vector<std::string>& lines, const std::string& part) {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const auto& l) {
            return l.find(part) != std::string::npos;
        }));
    }
    std::string text(const rt::TextField& field) { return std::string(field.text()); }
};
