#pragma once
// The two clocks of the runtime: a monotonic one since start (frames, timers, the
// millisecond counter) and the wall clock (milliseconds since the epoch).

#include <cmath>
#include <cstdint>

namespace rt {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since the runtime started, monotonic.
    virtual double monotonicMs() const = 0;
    // Milliseconds since the Unix epoch.
    virtual double wallMs() const = 0;

    // Whole milliseconds since start as a 32-bit count that wraps after about 24.8 days.
    // Any finite time wraps, however far a virtual clock was moved.
    int32_t millis() const {
        double ms = monotonicMs();
        if (!(ms > 0) || !std::isfinite(ms)) return 0;
        double low = std::fmod(std::trunc(ms), 4294967296.0);
        return static_cast<int32_t>(static_cast<uint32_t>(low));
    }
};

// A clock moved by hand: the offscreen backend's virtual clock, and tests.
class ManualClock : public Clock {
public:
    explicit ManualClock(double wallStartMs = 1.7e12) : wall_(wallStartMs) {}
    double monotonicMs() const override { return mono_; }
    double wallMs() const override { return wall_; }

    // Moves both clocks forward.
    void advance(double ms) {
        mono_ += ms;
        wall_ += ms;
    }
    // Moves the wall clock alone (a changed system time, or time spent away).
    void setWall(double ms) { wall_ = ms; }
    void addWall(double ms) { wall_ += ms; }

private:
    double mono_ = 0;
    double wall_;
};

// The real clocks: steady_clock since construction, system_clock for the wall.
class SystemClock : public Clock {
public:
    SystemClock();
    double monotonicMs() const override;
    double wallMs() const override;

private:
    int64_t startNs_;
};

}  // namespace rt
