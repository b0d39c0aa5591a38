/*
 * Checks how the stage is fitted into a window and how the ticker orders and times its work. The
 * ticker tests run on a ManualClock, which moves only when a test advances it, so due times are
 * exact and nothing waits. tick runs a whole frame, while idle runs just input, timers and
 * network. Frame pacing is separate: takeFrameIfDue is handed the time and says whether a frame
 * should run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runtime/Bitmap.hpp"
#include "runtime/Clock.hpp"
#include "runtime/Stage.hpp"
#include "runtime/Ticker.hpp"

using namespace rt;

TEST(StageMapping, ShowAllScalesUniformlyCentresAndMapsTouchesBack) {
    struct Case {
        int w, h;
        Rect visible;   // stage units
        Point pixel;    // a window pixel
        Point stagePt;  // where it lands on the stage
    };
    // The scale is the smaller of w/640 and h/960, and the spare room is split evenly. For
    // 640x1136 it is 1, leaving 176 units, so the visible area starts at y = -88. For 1536x2048 it
    // is 2048/960, which shows 720 units across and starts at x = -40.
    const Case cases[] = {
        {640, 960, {0, 0, 640, 960}, {320, 480}, {320, 480}},
        {320, 480, {0, 0, 640, 960}, {10, 20}, {20, 40}},
        // Taller: a band above and below the stage.
        {640, 1136, {0, -88, 640, 1136}, {0, 0}, {0, -88}},
        {1080,
         1920,
         {0, -(1920.0 * 640 / 1080 - 960) / 2, 640, 1920.0 * 640 / 1080},
         {540, 960},
         {320, 480}},
        // Wider: bands left and right.
        {1536, 2048, {-40, 0, 720, 960}, {0, 1024}, {-40, 480}},
        {1280, 720, {-533.3333333333334, 0, 1706.6666666666667, 960}, {640, 360}, {320, 480}},
    };
    // One stage serves all the cases, so each new viewport must fully replace the mapping of the
    // last.
    Stage stage;
    for (const Case& c : cases) {
        stage.setViewport(c.w, c.h);
        Rect v = stage.visibleArea();
        EXPECT_NEAR(v.x, c.visible.x, 1e-9) << c.w << "x" << c.h;
        EXPECT_NEAR(v.y, c.visible.y, 1e-9) << c.w << "x" << c.h;
        EXPECT_NEAR(v.w, c.visible.w, 1e-9) << c.w << "x" << c.h;
        EXPECT_NEAR(v.h, c.visible.h, 1e-9) << c.w << "x" << c.h;
        Point p = stage.windowToStage(c.pixel);
        EXPECT_NEAR(p.x, c.stagePt.x, 1e-9) << c.w << "x" << c.h;
        EXPECT_NEAR(p.y, c.stagePt.y, 1e-9) << c.w << "x" << c.h;
        Point back = stage.stageToWindow(p);
        EXPECT_NEAR(back.x, c.pixel.x, 1e-9);
        EXPECT_NEAR(back.y, c.pixel.y, 1e-9);
    }
}

namespace {

class TickerTest : public ::testing::Test {
protected:
    ManualClock clock;
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    // Declared after the clock and the stage because it is built from both; members are
    // initialised in order of declaration.
    Ticker ticker{clock, *stage};
    std::vector<std::string> log;
};

const char* phaseName(Ticker::Phase p) {
    switch (p) {
        case Ticker::Phase::Input:
            return "input";
        case Ticker::Phase::Timers:
            return "timers";
        case Ticker::Phase::Network:
            return "network";
        case Ticker::Phase::EnterFrame:
            return "enter";
        case Ticker::Phase::Timelines:
            return "timelines";
        case Ticker::Phase::Render:
            return "render";
    }
    // Reached only by a value outside the enum. Without a default in the switch, compilers can
    // warn when a new phase is not handled.
    return "?";
}

}  // namespace

TEST_F(TickerTest, OneTickRunsItsPhasesInTheFixedOrder) {
    // The observer logs the bare phase name and the work inside logs a starred one, so the list
    // shows both the order of phases and which phase ran what.
    ticker.setPhaseObserver([&](Ticker::Phase p) { log.push_back(phaseName(p)); });
    ticker.setPhase(Ticker::Phase::Input, [&] { log.push_back("*input"); });
    ticker.setPhase(Ticker::Phase::Network, [&] { log.push_back("*network"); });
    ticker.setPhase(Ticker::Phase::Render, [&] { log.push_back("*render"); });
    // A delay of 0 is already due in the tick that follows, without moving the clock.
    ticker.setTimeout(0, [&] { log.push_back("*timer"); });
    ticker.addEnterFrame([&] { log.push_back("*enter"); });
    auto* clip = stage->addChild(std::make_shared<Clip>(2));
    clip->addFrameScript(1, [&] { log.push_back("*timeline"); });

    ticker.tick();
    EXPECT_EQ(log, (std::vector<std::string>{"input", "*input", "timers", "*timer", "network",
                                             "*network", "enter", "*enter", "timelines",
                                             "*timeline", "render", "*render"}));
    log.clear();
    // The timers phase runs again but logs no starred entry, as the one-shot has already fired.
    ticker.idle();
    EXPECT_EQ(log, (std::vector<std::string>{"input", "*input", "timers", "network", "*network"}));
}

TEST_F(TickerTest, EnterFrameListenersRunInOrderAndMayBeRemovedMidTick) {
    // Declared ahead and captured by reference: the first listener is registered before the second
    // one's token exists, and reads it only when the tick runs.
    ListenerToken second;
    ticker.addEnterFrame([&] {
        log.push_back("first");
        ticker.removeEnterFrame(second);
        // Missing from the expected log: a listener added during a tick does not run in that same
        // tick.
        ticker.addEnterFrame([&] { log.push_back("added"); });
    });
    second = ticker.addEnterFrame([&] { log.push_back("second"); });
    ticker.addEnterFrame([&] { log.push_back("third"); });
    ticker.tick();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "third"}));
    EXPECT_FALSE(ticker.hasEnterFrame(second));
}

TEST_F(TickerTest, TimersFireWhenDueInOrderOfDueTime) {
    ticker.setTimeout(100, [&] { log.push_back("once@100"); });
    TimerId every = ticker.setInterval(40, [&] { log.push_back("every40"); });
    ticker.setTimeout(30, [&] { log.push_back("once@30"); });
    // The loop sleeps until the soonest is due.
    EXPECT_EQ(ticker.msUntilNextTimer(0), 30);
    // An overdue timer gives 0, not a negative wait.
    EXPECT_EQ(ticker.msUntilNextTimer(45), 0);
    clock.advance(50);
    ticker.idle();
    EXPECT_EQ(log, (std::vector<std::string>{"once@30", "every40"}));
    // The interval counts on from its due time, 40, and not from the late run at 50, which would
    // make it 90.
    EXPECT_EQ(ticker.msUntilNextTimer(50), 30);  // the interval again, at 80
    log.clear();
    clock.advance(50);  // t=100: the interval is due at 80, the one-shot at 100
    ticker.idle();
    EXPECT_EQ(log, (std::vector<std::string>{"every40", "once@100"}));
    log.clear();
    ticker.clearTimer(every);
    // Both one-shots have fired and the interval is cleared, so there is nothing to wake for.
    EXPECT_TRUE(std::isinf(ticker.msUntilNextTimer(100)));
    clock.advance(200);
    ticker.idle();
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(ticker.timerActive(every));
}

TEST_F(TickerTest, FramesArePacedToTheClockWithoutDrift) {
    ticker.setFrameRate(24);
    // About 41.67 ms, not a whole number of the 1 ms checks below.
    const double period = 1000.0 / 24;
    int frames = 0;
    // Checks every millisecond for ten seconds: exactly 240 frames, none lost to rounding.
    for (int ms = 0; ms < 10000; ++ms)
        if (ticker.takeFrameIfDue(ms)) ++frames;
    // The first frame is due at once and number 240 at 239 * 41.67 = 9958.3 ms. Counting each
    // period from the check that found the frame due would stretch it to 42 ms and give only 239.
    EXPECT_EQ(frames, 240);
    // A long stall costs the missed frames instead of a burst to catch up.
    EXPECT_TRUE(ticker.takeFrameIfDue(20000));
    // The schedule starts afresh at 20000, so the next frame is a full period later.
    EXPECT_FALSE(ticker.takeFrameIfDue(20000 + period / 2));
    EXPECT_TRUE(ticker.takeFrameIfDue(20000 + period));

    ticker.setFrameRate(0);
    EXPECT_FALSE(ticker.takeFrameIfDue(30000));
    EXPECT_TRUE(std::isinf(ticker.msUntilNextFrame(30000)));
}

TEST(ClockTest, MillisecondCounterIs32BitAndWraps) {
    ManualClock clock;
    // The fraction is cut off, not rounded: 1234.9 reads 1234.
    clock.advance(1234.9);
    EXPECT_EQ(clock.millis(), 1234);
    clock.advance(4294967296.0);  // 2^32 ms later the counter reads the same
    EXPECT_EQ(clock.millis(), 1234);
    clock.advance(2147483647.0 - 1234);
    EXPECT_EQ(clock.millis(), 2147483647);
    clock.advance(1);
    // Written as a subtraction because 2147483648 does not fit an int.
    EXPECT_EQ(clock.millis(), -2147483647 - 1);

    // Far past 2^64 ms it still wraps, and a clock moved to infinity reads 0.
    ManualClock far;
    // Doubles just above 2^64 lie 4096 apart, and 20480 is 5 * 4096, so the sum is exact and the
    // remainder can be checked to the millisecond.
    far.advance(std::ldexp(1.0, 64) + 20480);
    EXPECT_EQ(far.millis(), 20480);
    far.advance(INFINITY);
    EXPECT_EQ(far.millis(), 0);
}
