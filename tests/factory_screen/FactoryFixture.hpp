#pragma once
// The factory screen on Main, started with the game under way (tutorial done), so that its
// per-frame update runs.
#include "../shell/ShellFixture.hpp"
#include "app/SaveArray.hpp"
#include "factory/Floor.hpp"
#include "factory/FloorBtn.hpp"
#include "factory/GameScene.hpp"
#include "factory/YScroll.hpp"

class FactoryTest : public ShellTest {
protected:
    void startFactory(rt::DeviceInfo device = {}) {
        start(device);
        main->economy.gameStartFlg = 1;
        main->economy.tutoFlg = 7;
        main->toGame();
        passGate();
        runtime->runFrames(2);  // the offline calculation: overlay, then earnings
    }
    GameScene& scene() { return dynamic_cast<GameScene&>(*main->currentScreen()); }
    void down(double x, double y) { runtime->pointerDown({x, y}); }
    void up(double x, double y) { runtime->pointerUp({x, y}); }
    rt::Point centreOf(const rt::DisplayObject& obj) {
        rt::Rect box = obj.stageBounds();
        return {box.x + box.w / 2, box.y + box.h / 2};
    }
    void tapAt(rt::Point p) {
        runtime->pointerDown(p);
        runtime->pointerUp(p);
    }
    void tapObject(const rt::DisplayObject& obj) { tapAt(centreOf(obj)); }
    int32_t devices(int floor) { return SaveArray::get(main->economy.souchiNumArray, floor); }
};
