#pragma once
// The shop screen on Main, entered with the game under way (tutorial done) from a state the
// test sets up first, so that the screen is built from it.
#include <functional>
#include <string>

#include "../shell/ShellFixture.hpp"
#include "app/SaveArray.hpp"
#include "runtime/TextField.hpp"
#include "runtime/store/FileStore.hpp"
#include "shop/ShopScene.hpp"

class ShopTest : public ShellTest {
protected:
    using Setup = std::function<void(Economy&)>;

    // A started game; `setup` shapes the state the shop is then built from.
    void startShop(const Setup& setup = {}, rt::DeviceInfo device = {}) {
        start(device);
        Economy& e = main->economy;
        e.gameStartFlg = 1;
        e.tutoFlg = 7;
        if (setup) setup(e);
        e.culcAllMps();
        enterShop();
    }
    // Into the shop from the current state: the gate, then the two offline-earnings frames.
    void enterShop() {
        main->toShop();
        passGate();
        runtime->runFrames(2);
    }

    ShopScene& shop() { return dynamic_cast<ShopScene&>(*main->currentScreen()); }
    Economy& economy() { return main->economy; }
    std::string text(std::string_view path) { return screenChild<rt::TextField>(path).text(); }
    bool shows(std::string_view path) { return screenChild<rt::DisplayObject>(path).visible; }
    static std::string floorIcon(int floor, int item) {
        return "floorArray[" + std::to_string(floor) + "].item_icon" + std::to_string(item);
    }
    static std::string mainIcon(int item) { return "chara_field.item_icon" + std::to_string(item); }
    rt::Point centreOf(std::string_view path) {
        rt::Rect box = screenChild<rt::DisplayObject>(path).stageBounds();
        return {box.x + box.w / 2, box.y + box.h / 2};
    }

    // The record as it stands on disk once the pending writes have landed.
    const rt::Value* onDisk(std::string_view key) {
        runtime->store().waitIdle();
        disk_ = std::make_unique<rt::FileStore>(saveDir.string(), diskLog_);
        return disk_->open("morunda").get(key);
    }

    static void openFloor(Economy& e, int floor, int32_t devices) {
        SaveArray::set(e.floorOpenFlgArray, floor, 1);
        SaveArray::set(e.souchiNumArray, floor, devices);
    }

private:
    rt::Log diskLog_{rt::LogLevel::Off};
    std::unique_ptr<rt::FileStore> disk_;
};
