#pragma once
// The frame ticker: frame rate, enter-frame listeners and timers, and the fixed order of a
// tick. One tick, in this order:
//   1. input      queued pointer and life-cycle events (the backend's input phase)
//   2. timers     every one-shot and repeating timer that is due, in order of due time
//   3. network    finished HTTP requests delivered (the backend's network phase)
//   4. enter      enter-frame listeners, in the order they were added
//   5. timelines  every clip on the stage steps one frame
//   6. render     the stage is drawn and presented (the backend's render phase)
// Between frames, and while the frame rate is 0, the backend calls idle(): phases 1 to 3 only.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Events.hpp"

namespace rt {

class Clock;
class Stage;

using TimerId = uint64_t;

class Ticker {
public:
    enum class Phase : uint8_t { Input, Timers, Network, EnterFrame, Timelines, Render };

    Ticker(Clock& clock, Stage& stage);

    // Frames per second; 0 stops frames (idle() still runs timers and input).
    void setFrameRate(double fps);
    double frameRate() const { return fps_; }

    // Listeners run in the order added; removing one during a tick is safe, and one added
    // during a tick first runs on the next tick.
    ListenerToken addEnterFrame(std::function<void()> fn);
    void removeEnterFrame(ListenerToken token);
    bool hasEnterFrame(ListenerToken token) const;

    // Timers fire in phase 2 of a tick or in idle(), at most once per call each.
    TimerId setTimeout(double ms, std::function<void()> fn);
    TimerId setInterval(double ms, std::function<void()> fn);
    void clearTimer(TimerId id);
    bool timerActive(TimerId id) const;

    // The backend's own phases (input, network, render); empty ones are skipped.
    void setPhase(Phase phase, std::function<void()> fn);
    // Observes the phases as they run (tests pin the order with it).
    void setPhaseObserver(std::function<void(Phase)> fn) { observer_ = std::move(fn); }

    // One whole frame.
    void tick();
    // Input, timers and network without a frame.
    void idle();

    // Pacing to the clock without drift: true when the next frame is due at `nowMs`, and
    // then the frame's slot is taken. A frame more than one period late restarts the schedule.
    bool takeFrameIfDue(double nowMs);
    // Milliseconds until the next frame is due (0 when due, a large value with no frames).
    double msUntilNextFrame(double nowMs) const;
    // Milliseconds until the next timer is due (0 when one is, infinity with none).
    double msUntilNextTimer(double nowMs) const;

    uint64_t frameCount() const { return frames_; }

private:
    // Functions are held by shared handles so that one can run while the lists change.
    using Fn = std::shared_ptr<std::function<void()>>;
    struct EnterFrame {
        uint64_t id;
        Fn fn;
    };
    struct Timer {
        TimerId id;
        double due;
        double interval;  // 0 for one-shot
        Fn fn;
    };
    void run(Phase phase);
    void runTimers();
    void runEnterFrame();

    Clock& clock_;
    Stage& stage_;
    double fps_ = 24;
    double nextFrameAt_ = -1;
    uint64_t frames_ = 0;
    uint64_t nextId_ = 1;
    std::vector<EnterFrame> enter_;
    bool enterDirty_ = false;
    int enterDepth_ = 0;
    std::vector<Timer> timers_;
    std::vector<std::pair<double, TimerId>> dueScratch_;
    std::function<void()> input_, network_, render_;
    std::function<void(Phase)> observer_;
};

}  // namespace rt
