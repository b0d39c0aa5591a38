#pragma once
// The page's clocks, which the automation driver may move: the browser's monotonic time and
// date, plus what the driver added (its frames move both; its wall clock moves the date only).

#include "runtime/Clock.hpp"

namespace rt {

class DriverClock : public Clock {
public:
    DriverClock();
    double monotonicMs() const override;
    double wallMs() const override;

    void advance(double ms) { ahead_ += ms; }
    void setWall(double ms) { wallAhead_ = ms - (nowWall() + ahead_); }
    void addWall(double ms) { wallAhead_ += ms; }

private:
    static double nowWall();
    double start_;
    double ahead_ = 0;
    double wallAhead_ = 0;
};

}  // namespace rt
