#pragma once
// The shipped popups on the offscreen runtime, with screens that record what the popups ask
// of them and close them the way the real screens do.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "factory/HouchiPop.hpp"
#include "factory/OpPop.hpp"
#include "runtime/DesignLibrary.hpp"
#include "runtime/offscreen/OffscreenRuntime.hpp"

class FakeOpPopHost : public OpPopHost {
public:
    void closeOpPop() override {
        calls.push_back("closeOpPop");
        if (pop) pop->closeOnScreen();
    }
    void playClickSound() override { calls.push_back("click"); }
    void playJajanSound() override { calls.push_back("jajan"); }
    void setMainSound(int32_t track) override { calls.push_back("music" + std::to_string(track)); }

    int count(const std::string& call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }

    OpPop* pop = nullptr;
    std::vector<std::string> calls;
};

class FakeHouchiPopHost : public HouchiPopHost {
public:
    void closeHouchiPop() override {
        calls.push_back("closeHouchiPop");
        if (pop) pop->closeOnScreen();
    }
    void playClickSound() override { calls.push_back("click"); }
    void startLargeAd(const rt::Rect& area, int32_t reloadSeconds) override {
        calls.push_back("startLargeAd");
        adArea = area;
        adReload = reloadSeconds;
    }
    void stopLargeAd() override { calls.push_back("stopLargeAd"); }
    void chudanAd() override { calls.push_back("chudanAd"); }
    void activeAd() override { calls.push_back("activeAd"); }
    void soundOffNoSave() override { calls.push_back("soundOff"); }
    void soundOnNoSave() override { calls.push_back("soundOn"); }

    HouchiPop* pop = nullptr;
    std::vector<std::string> calls;
    rt::Rect adArea;
    int32_t adReload = 0;
};

class StoryFixture : public ::testing::Test {
protected:
    static rt::RuntimeOptions options() {
        rt::RuntimeOptions o;
        o.saveDir = (std::filesystem::temp_directory_path() / "morunda-story-tests").string();
        o.logLevel = rt::LogLevel::Off;
        return rt::withDefaultPaths(o);
    }

    // A popup of the shipped design, placed on the stage as a screen places it: off the stage.
    rt::Clip& place(std::string_view symbol, std::string_view instance) {
        std::shared_ptr<rt::Clip> clip = rt.platform().design.build(symbol);
        if (!clip) throw std::runtime_error("no symbol " + std::string(symbol));
        clip->name = std::string(instance);
        clip->x = 5000;
        return *rt.stage().addChild(std::move(clip));
    }

    std::unique_ptr<OpPop> makeOpPop(int32_t mode) {
        auto pop = std::make_unique<OpPop>(place("OpeningPop", "op_pop"));
        pop->_set(opHost, mode);
        opHost.pop = pop.get();
        return pop;
    }

    void openOpPop(OpPop& pop) {
        pop.openOnScreen();
        opHost.calls.clear();
    }

    std::unique_ptr<HouchiPop> makeHouchiPop() {
        auto pop = std::make_unique<HouchiPop>(place("IdlePop", "houchi_pop"));
        pop->_set(houchiHost);
        houchiHost.pop = pop.get();
        return pop;
    }

    // A touch-down and up at the middle of an object, as a finger would give it.
    void tap(const rt::DisplayObject& obj) { tapAt(centre(obj)); }
    void tapAt(rt::Point p) {
        rt.pointerDown(p);
        rt.pointerUp(p);
    }
    static rt::Point centre(const rt::DisplayObject& obj) {
        rt::Rect r = obj.stageBounds();
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    // A spot on the story's picture, away from every button.
    static constexpr rt::Point STORY_SPOT{320, 400};

    rt::OffscreenRuntime rt{options()};
    FakeOpPopHost opHost;
    FakeHouchiPopHost houchiHost;
};
