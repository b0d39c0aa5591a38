#pragma once
// The records screen on Main, with a game under way (tutorial done) and a regular fever 40
// minutes away unless a test says otherwise.
#include <optional>
#include <string>

#include "../shell/ShellFixture.hpp"
#include "records/DataScene.hpp"
#include "runtime/sys/RecordingBrowser.hpp"

class RecordsTest : public ShellTest {
protected:
    static constexpr double HOUR_MS = 3600000;
    static constexpr double TWELVE_HOURS_MS = 12 * HOUR_MS;

    void startGame(rt::DeviceInfo device = {}) {
        start(device);
        underWay();
    }

    // The same save folder, as a new launch sees it: only what was flushed survives.
    void relaunch() {
        double wall = runtime->clock().wallMs();
        runtime->stage().removeChild(main.get());
        main.reset();
        runtime.reset();
        rt::RuntimeOptions options;
        options.deviceGiven = true;
        options.saveDir = saveDir.string();
        options.logLevel = rt::LogLevel::Off;
        options.wallStartMs = wall;
        runtime = std::make_unique<rt::OffscreenRuntime>(options);
        main =
            std::make_shared<Main>(runtime->platform(), AppConfig{"portal.test", "push.test", 7});
        runtime->stage().addChild(main);
        underWay();
    }

    // The first visit of a launch runs the offline cycle in its first two frames; the third
    // is the screen's own first update.
    void showRecords() {
        main->toData();
        passGate();
        runtime->runFrames(3);
    }
    // The same, with the wall clock at `wall` for that first own update.
    void firstVisitAt(double wall) {
        main->toData();
        passGate();
        runtime->runFrames(2);
        runtime->clock().setWall(wall);
        runtime->runFrames(1, 0);
    }
    void leaveAndComeBack() {
        main->toGame();
        passGate();
        showRecords();
    }

    DataScene& scene() { return dynamic_cast<DataScene&>(*main->currentScreen()); }
    bool offerShows() { return scene().snsFeverStat == 1 && scene().sns_mc.visible; }
    std::optional<double> savedLastSnsTime() {
        const rt::Value* value = main->so.get("lastSnsTime");
        return value ? value->number() : std::nullopt;
    }
    std::vector<std::string> openedUrls() { return runtime->browser().takeUrls(); }

private:
    void underWay() {
        Economy& e = main->economy;
        e.gameStartFlg = 1;
        e.tutoFlg = 7;
        e.lastFeverTime = runtime->clock().wallMs();
    }
};
