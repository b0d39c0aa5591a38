#pragma once
// The fever's state machine on the factory screen: readiness with its countdown and chime,
// the start, the 480-frame clock with its last ticks, the end and the bonus, the wait for the
// result popup, the popup and the payment. The state lives in the screen's fever fields
// (feverStat and the rest); this class runs it and drives the screen's elements for it.
#include <cstdint>
#include <limits>
#include <string>

class GameScene;
class MainServices;
namespace rt {
class Clip;
class DisplayObject;
}  // namespace rt

class FeverTime {
public:
    enum Stat : int32_t {
        NOT_READY = 0,
        READY = 1,
        RUNNING = 2,
        ENDED = 3,
        RESULT = 4,
        CLOSED = 5
    };
    static constexpr int32_t FRAME_RATE = 24;
    static constexpr int32_t LAST_TICKS = 3;
    // The info bar's resting frame during the fever.
    static constexpr int32_t INFO_BAR_FEVER_FRAME = 25;
    // The alert mark shows once the field has been scrolled this far away.
    static constexpr int32_t ALERT_SCROLL = 10;

    explicit FeverTime(GameScene& scene);
    FeverTime(const FeverTime&) = delete;
    FeverTime& operator=(const FeverTime&) = delete;

    // One step for the current feverStat; once a frame.
    void step();

    void setFeverTime();
    void startFeverTime();
    void endFeverTime();
    void dispFeverYokokuTime();
    void openResultPop();
    void closeResultPop();
    void addFeverResult();
    void saveFeverTsubuCnt();

private:
    void checkReady();
    void showAlert();
    void countClock();
    void waitForResult();
    void setFloorsAnimating(bool animating);

    GameScene& scene_;
    MainServices& main_;
    rt::DisplayObject& alertMark_;
    std::string timeScratch_;
    // The whole seconds the countdown shows (-1: "00:00"), so that it is written only when
    // they change, not every frame.
    int64_t shownSeconds_ = std::numeric_limits<int64_t>::min();
};
