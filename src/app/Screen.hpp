#pragma once
// What every screen offers to Main: built by its constructor (scene number, owner) with its
// loading cover on top, started once the frame-rate gate passes, updated every frame, removed
// before it is dropped, and asked to open its idle popup. Every screen keeps its owner and a
// copy of the screen's shape as Main works it out, at start and when the device's screen
// changes (a resized window).
#include <span>
#include <string_view>
#include <vector>

#include "app/MainServices.hpp"
#include "factory/HouchiPopHost.hpp"
#include "runtime/Clip.hpp"
#include "runtime/DesignLibrary.hpp"
#include "runtime/FieldSink.hpp"

// Screens answer their idle popup alike: what differs is the slots they pause for it.
class Screen : public rt::Clip, public rt::Inspectable, public HouchiPopHost {
public:
    // Closed popups wait here, off the stage, as well as hidden.
    static constexpr double CLOSED_X = 5000;

    // Hides the loading cover, attaches input, starts music and the per-frame update.
    virtual void _start() = 0;
    // Does nothing until _start has run.
    virtual void play_loop() = 0;
    // Detaches handlers and closes what the screen opened.
    virtual void _remove() = 0;
    virtual void openHouchiPop() = 0;
    // A popup at the screen's origin and shown; parked off the stage and hidden.
    static void showAtOrigin(rt::DisplayObject& popup) {
        popup.x = 0;
        popup.y = 0;
        popup.visible = true;
    }
    static void park(rt::DisplayObject& popup) {
        popup.x = CLOSED_X;
        popup.visible = false;
    }
    // The screen's popups that start parked, by instance name.
    void parkAll(std::span<const std::string_view> instances) {
        for (std::string_view instance : instances) park(rt::requireChildObject(*this, instance));
    }

    // Where the frames around the ad slots stand: the screen and its popups that show slots.
    virtual std::vector<rt::Container*> adFramePlaces() {
        return {this, find<rt::Container>("houchi_pop")};
    }
    // The class name, as the automation driver reports it.
    virtual std::string_view screenName() const = 0;

    // HouchiPopHost, but for the closing, which is each screen's own.
    void playClickSound() override { sound.play(sound.clickSound, *sound.clickSoundTransform); }
    void startLargeAd(const rt::Rect& area, int32_t reloadSeconds) override {
        parentMC.startLargeAd(area, reloadSeconds);
    }
    void stopLargeAd() override { parentMC.stopLargeAd(); }
    void chudanAd() override { parentMC.eachAd(adPaused_, &Ad::_chudan); }
    void activeAd() override { parentMC.eachAd(adPaused_, &Ad::_onActive); }
    void soundOffNoSave() override { parentMC.soundOffNoSave(); }
    void soundOnNoSave() override { parentMC.soundOnNoSave(); }

    const int32_t sceneNo;
    MainServices& parentMC;
    rt::Record& so;
    const SoundSystem& sound;
    // The device's screen took another shape: the copy of Main's shape follows and the
    // screen moves what it placed by the shape, as it would have placed it at construction,
    // keeping its state (scroll position, open popups, a fever in play).
    void fitScreenShape() {
        const int32_t dStdY = parentMC.stdY - stdY;
        displaynHeight = parentMC.displaynHeight;
        displayWidth = parentMC.displayWidth;
        stdX = parentMC.stdX;
        stdY = parentMC.stdY;
        refitScreen(dStdY);
    }

    int32_t displaynHeight;
    int32_t displayWidth;
    const int32_t stageHeight;
    const int32_t stageWidth;
    int32_t stdX;
    int32_t stdY;

protected:
    // `adSlots`: the slots the screen uses, all stopped when it goes; `adPaused`: those its
    // idle popup pauses.
    Screen(int32_t sceneNoIn, MainServices& owner, AdSlotSet adSlots, AdSlotSet adPaused)
        : sceneNo(sceneNoIn),
          parentMC(owner),
          so(owner.so),
          sound(owner.sound),
          displaynHeight(owner.displaynHeight),
          displayWidth(owner.displayWidth),
          stageHeight(owner.stageHeight),
          stageWidth(owner.stageWidth),
          stdX(owner.stdX),
          stdY(owner.stdY),
          adSlots_(adSlots),
          adPaused_(adPaused) {}

    void stopAd() { parentMC.eachAd(adSlots_, &Ad::_stop); }
    // Moves what the screen shifted by stdY at construction by the change of stdY; the other
    // fields of the shape already hold the new one.
    virtual void refitScreen(int32_t dStdY) = 0;

private:
    const AdSlotSet adSlots_;
    const AdSlotSet adPaused_;
};
