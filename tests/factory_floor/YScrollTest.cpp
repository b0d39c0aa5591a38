/*
 * Sends pointer events through a stage to a YScroll and checks where the listed elements end up.
 * Touches reach the scroller through its listeners on the screen, while glides and spring-backs
 * advance in play_loop, which the tests call by hand. mouseDownFlg tracks the finger,
 * loopMovementY the glide's speed and zeroFlg a running return to a bound. One scroller serves a
 * whole table of cases, so the loops over the tables begin with setStdPosition, which clears what
 * the case before left behind.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "factory/YScroll.hpp"
#include "runtime/Bitmap.hpp"
#include "runtime/Stage.hpp"

namespace {

// A screen with a backdrop that takes the touches, and three listed elements: a field at
// MAX_Y and two rows below it. The bounds are close together so both ends are within reach.
class Scroller : public ::testing::Test {
protected:
    static constexpr int32_t MAX = 12;
    static constexpr int32_t MIN = -288;

    void SetUp() override {
        screen = stage->addChild(std::make_shared<rt::Container>());
        screen->addChild(std::make_shared<rt::RectShape>(640, 960, rt::Color{}));
        // The fraction in 692.7 is dropped when the resting position is recorded as 692, which
        // makes the kept distance 680.
        for (double y : {double(MAX), 512.0, 692.7}) {
            auto item = std::make_shared<rt::RectShape>(100, 10, rt::Color{});
            item->y = y;
            // With mouse input off, touches on the rows go to the backdrop, which is not in
            // `items` and so stays put while the list moves.
            item->mouseEnabled = false;
            items.push_back(screen->addChild(std::move(item)));
        }
        scroll = std::make_unique<YScroll>(items, *screen, MAX, MIN);
        scroll->_start();
    }

    void down(double y) { stage->pointerDown({320, y}); }
    void move(double y) { stage->pointerMove({320, y}); }
    void up(double y) { stage->pointerUp({320, y}); }
    void wheel(double step) { stage->pointerWheel({320, 400}, step); }
    // A drag from `from` through `to`, released there.
    void drag(double from, std::vector<double> to) {
        // `to` must not be empty, as its last point is also where the finger lifts. The release
        // repeats that point, so the speed of a glide comes from the last move.
        down(from);
        for (double y : to) move(y);
        up(to.back());
    }
    void updates(int n) {
        for (int i = 0; i < n; ++i) scroll->play_loop();
    }
    double refY() const { return items[0]->y; }
    // The rows keep their distances to the reference element.
    void expectOffsetsKept() const {
        EXPECT_DOUBLE_EQ(items[1]->y - refY(), 500);
        EXPECT_DOUBLE_EQ(items[2]->y - refY(), 680);
    }

    std::shared_ptr<rt::Stage> stage = std::make_shared<rt::Stage>();
    rt::Container* screen = nullptr;
    std::vector<rt::DisplayObject*> items;
    // Declared last and so destroyed first, while the stage still holds the screen and rows that
    // this object was given.
    std::unique_ptr<YScroll> scroll;
};

}  // namespace

TEST_F(Scroller, RecordsWholeRestingPositions) {
    EXPECT_EQ(scroll->objStdYArray, (std::vector<int32_t>{12, 512, 692}));
    EXPECT_EQ(scroll->MAX_Y, MAX);
    EXPECT_EQ(scroll->MIN_Y, MIN);
}

TEST_F(Scroller, DragStartsAtElevenPixelsAndJumpsTheWholeDistance) {
    struct Case {
        double moveBy;
        double shift;
        int32_t mouseDownFlg;
    };
    // Distances below 11 leave the press a press. At 11 the list moves by the full 11 pixels, not
    // just by the part above the threshold.
    const Case cases[] = {
        {10, 0, YScroll::MOUSE_PRESSED},         {-10, 0, YScroll::MOUSE_PRESSED},
        {10.9, 0, YScroll::MOUSE_PRESSED},       {-10.9, 0, YScroll::MOUSE_PRESSED},
        {11, 11, YScroll::MOUSE_DRAGGING},       {-11, -11, YScroll::MOUSE_DRAGGING},
        {-30.5, -30.5, YScroll::MOUSE_DRAGGING},
    };
    for (const Case& c : cases) {
        scroll->setStdPosition();
        down(400);
        move(400 + c.moveBy);
        EXPECT_DOUBLE_EQ(refY(), MAX + c.shift) << c.moveBy;
        EXPECT_EQ(scroll->mouseDownFlg, c.mouseDownFlg) << c.moveBy;
        expectOffsetsKept();
        up(400 + c.moveBy);
        EXPECT_EQ(scroll->mouseDownFlg, YScroll::MOUSE_UP);
    }
}

TEST_F(Scroller, FollowsTheFingerOnceDraggingEvenPastTheBounds) {
    down(400);
    move(389);
    move(388);
    EXPECT_DOUBLE_EQ(refY(), MAX - 12);
    move(387.5);
    // movementY is the last point minus the new one, so a finger going up gives a positive value:
    // 388 - 387.5 = 0.5.
    EXPECT_DOUBLE_EQ(scroll->movementY, 0.5);
    // The bounds do not hold back a finger: 500 down from the start puts the reference at 512, far
    // below MAX.
    move(900);
    EXPECT_DOUBLE_EQ(refY(), MAX + 500);
    expectOffsetsKept();
}

TEST_F(Scroller, SmallMovesAfterTheStartAreNotHeldBackByTheThreshold) {
    down(400);
    move(380);
    move(383);
    EXPECT_DOUBLE_EQ(refY(), MAX - 17);
}

TEST_F(Scroller, TenPixelsAndLiftScrollsNothing) {
    drag(400, {405, 410});
    updates(30);
    EXPECT_DOUBLE_EQ(refY(), MAX);
    EXPECT_FALSE(scroll->isScrolling());
}

TEST_F(Scroller, ReleaseGlidesAndSlowsByFivePercentUnlessTheFingerHadStopped) {
    struct Case {
        double lastStep;
        bool glides;
    };
    // A last step of at least 1 pixel becomes the glide's speed, and each update multiplies it by
    // 0.95 before moving: 4 gives 3.8, then 3.61, 7.41 together. Below 1 the finger counts as
    // resting and movementY is cleared.
    const Case cases[] = {{0.9, false}, {-0.9, false}, {1, true}, {4, true}, {-4, true}};
    for (const Case& c : cases) {
        scroll->setStdPosition();
        // Up by 100 first, so the glide stays within the bounds either way.
        drag(800, {700, 700 - c.lastStep});
        const double released = refY();
        updates(1);
        if (!c.glides) {
            EXPECT_DOUBLE_EQ(refY(), released) << c.lastStep;
            EXPECT_EQ(scroll->movementY, 0) << c.lastStep;
            updates(50);
            EXPECT_DOUBLE_EQ(refY(), released) << c.lastStep;
            continue;
        }
        EXPECT_NEAR(released - refY(), c.lastStep * 0.95, 1e-9) << c.lastStep;
        updates(1);
        EXPECT_NEAR(released - refY(), c.lastStep * (0.95 + 0.95 * 0.95), 1e-9) << c.lastStep;
        expectOffsetsKept();
    }
}

TEST_F(Scroller, GlideComesToRestAfterAboutNineteenTimesTheLastStep) {
    drag(800, {700, 696});
    const double released = refY();
    updates(300);
    EXPECT_EQ(scroll->loopMovementY, 0);
    EXPECT_FALSE(scroll->isScrolling());
    // The steps sum to 4 * 0.95 / (1 - 0.95) = 76. The tolerance covers the end of the fade, where
    // the speed is set to exactly 0 instead of shrinking for ever.
    EXPECT_NEAR(released - refY(), 19 * 4, 2.5);
    const double rest = refY();
    updates(10);
    EXPECT_EQ(refY(), rest);
}

TEST_F(Scroller, SpringsBackAtAnEighthOfTheOvershootAndRestsExactlyOnTheBound) {
    struct Case {
        const char* what;
        double start;
        std::vector<double> path;
        int32_t bound;
        int32_t zeroFlg;
    };
    const Case cases[] = {
        {"40 below the top", 300, {340}, MAX, YScroll::ZERO_TO_MAX},
        {"3 below the top", 300, {330, 303}, MAX, YScroll::ZERO_TO_MAX},
        {"37.3 below the top", 300, {337.3}, MAX, YScroll::ZERO_TO_MAX},
        {"40 past the end", 800, {700, 460}, MIN, YScroll::ZERO_TO_MIN},
        {"3 past the end", 800, {700, 497}, MIN, YScroll::ZERO_TO_MIN},
    };
    for (const Case& c : cases) {
        scroll->setStdPosition();
        drag(c.start, c.path);
        const double overshoot = refY() - c.bound;
        updates(1);
        if (overshoot * overshoot < 25) {
            // Within 5 pixels: snapped in the first update.
            EXPECT_EQ(refY(), c.bound) << c.what;
            EXPECT_EQ(scroll->zeroFlg, YScroll::ZERO_FREE) << c.what;
            continue;
        }
        EXPECT_EQ(scroll->zeroFlg, c.zeroFlg) << c.what;
        EXPECT_DOUBLE_EQ(refY() - c.bound, overshoot * 7 / 8) << c.what;
        // Multiplying by the overshoot gives a positive value at both ends as long as the list is
        // still outside, so one pair of checks covers both directions.
        for (int i = 0; i < 9 && scroll->zeroFlg != YScroll::ZERO_FREE; ++i) {
            double before = refY();
            scroll->play_loop();
            // Never past the bound on the way back.
            EXPECT_LE((refY() - c.bound) * overshoot, (before - c.bound) * overshoot) << c.what;
            EXPECT_GE((refY() - c.bound) * overshoot, 0) << c.what;
        }
        EXPECT_EQ(refY(), c.bound) << c.what;
        EXPECT_EQ(scroll->zeroFlg, YScroll::ZERO_FREE) << c.what;
        EXPECT_EQ(scroll->loopMovementY, 0) << c.what;
        expectOffsetsKept();
        updates(5);
        EXPECT_EQ(refY(), c.bound) << c.what;
    }
}

TEST_F(Scroller, FortyPixelOvershootComesBackFivePixelsAnUpdate) {
    drag(300, {340});
    std::vector<double> ys;
    for (int i = 0; i < 10; ++i) {
        // The eighth is taken from the first overshoot and kept, 40 / 8 = 5, so the way back is
        // even and ends in the eighth update.
        scroll->play_loop();
        ys.push_back(refY() - MAX);
    }
    EXPECT_EQ(ys, (std::vector<double>{35, 30, 25, 20, 15, 10, 5, 0, 0, 0}));
}

TEST_F(Scroller, GlidePastABoundTurnsIntoASpringBack) {
    // Ends 20 short of the end with a last step of 10: the glide carries it past.
    drag(800, {600, 590, 580, 530, 520});
    EXPECT_DOUBLE_EQ(refY(), MIN + 20);
    // At a last step of 10 the glide could run some 190 pixels with just 20 left, so it crosses
    // MIN and the return has to take over from it.
    updates(60);
    EXPECT_EQ(refY(), MIN);
    EXPECT_EQ(scroll->zeroFlg, YScroll::ZERO_FREE);
    EXPECT_EQ(scroll->loopMovementY, 0);
}

TEST_F(Scroller, TouchDuringASpringBackIsIgnored) {
    drag(300, {340});
    updates(1);
    // A press is refused while a spring-back runs, so the move and the release that follow have no
    // touch to act on; the list stays 35 past MAX until the next update.
    down(300);
    move(400);
    EXPECT_DOUBLE_EQ(refY(), MAX + 35);
    EXPECT_EQ(scroll->mouseDownFlg, YScroll::MOUSE_UP);
    up(400);
    updates(10);
    EXPECT_EQ(refY(), MAX);
}

TEST_F(Scroller, TapDuringAGlideStopsTheContentWhereItIs) {
    drag(800, {700, 680});
    updates(2);
    // The press holds the content at once, though the glide still has 20 * 0.95 * 0.95 = 18.05 of
    // speed left.
    down(500);
    const double held = refY();
    updates(5);
    EXPECT_EQ(refY(), held);
    up(500);
    // The speed fades without moving anything, so the list still counts as moving a while.
    EXPECT_TRUE(scroll->isScrolling());
    updates(10);
    EXPECT_EQ(refY(), held);
    updates(100);
    EXPECT_FALSE(scroll->isScrolling());
    EXPECT_EQ(refY(), held);
}

TEST_F(Scroller, ScrollingMeansTwoPixelsAnUpdateOrMore) {
    struct Case {
        double step;
        bool scrolling;
    };
    const Case cases[] = {{2, true}, {-2, true}, {1.9, false}, {-1.99, false}, {0, false}};
    for (const Case& c : cases) {
        scroll->setStdPosition();
        down(600);
        // The first 20 pixels start the drag; the second move sets the speed that isScrolling
        // compares with 2 in either direction.
        move(580);
        move(580 - c.step);
        EXPECT_EQ(scroll->isScrolling(), c.scrolling) << c.step;
        up(580 - c.step);
    }
}

TEST_F(Scroller, StdPositionEndsASpringBackAndTheNextDragWorks) {
    drag(300, {340});
    updates(2);
    scroll->setStdPosition();
    EXPECT_EQ(refY(), MAX);
    expectOffsetsKept();
    EXPECT_EQ(scroll->zeroFlg, YScroll::ZERO_FREE);
    EXPECT_FALSE(scroll->isScrolling());
    updates(5);
    EXPECT_EQ(refY(), MAX);

    down(500);
    move(470);
    EXPECT_DOUBLE_EQ(refY(), MAX - 30);
}

TEST_F(Scroller, LockedScrollerIgnoresTouchesAndStandsStillButDropsThePress) {
    drag(300, {340});
    down(500);  // refused: springing back
    // Locking stops the spring-back where it stands, 40 pixels past MAX, and unlocking does not
    // resume it.
    scroll->_lock();
    const double held = refY();
    updates(10);
    EXPECT_EQ(refY(), held);

    scroll->_unlock();
    down(500);
    // Locked in the middle of a press: the move is ignored, yet once the finger lifts no press is
    // left over.
    scroll->_lock();
    move(400);
    EXPECT_EQ(refY(), held);
    up(400);
    EXPECT_EQ(scroll->mouseDownFlg, YScroll::MOUSE_UP);

    scroll->_unlock();
    EXPECT_EQ(scroll->zeroFlg, YScroll::ZERO_FREE);
    EXPECT_EQ(scroll->loopMovementY, 0);
    // The first touch after the lock works normally.
    down(500);
    move(480);
    EXPECT_DOUBLE_EQ(refY(), held - 20);
}

TEST_F(Scroller, RollingOffTheScreenEndsTheTouchThereAndMayGlide) {
    down(800);
    move(700);
    // Beside the screen's backdrop: the screen is rolled out of.
    stage->pointerMove({700, 690});
    EXPECT_EQ(scroll->mouseDownFlg, YScroll::MOUSE_UP);
    EXPECT_DOUBLE_EQ(refY(), MAX - 110);
    // 800 to 700 and on to 690 makes 110, and the last 10 become the glide's speed, so the first
    // update moves 9.5.
    EXPECT_DOUBLE_EQ(scroll->loopMovementY, 10);
    updates(1);
    EXPECT_DOUBLE_EQ(refY(), MAX - 110 - 9.5);
}

TEST_F(Scroller, RollOutOfAPressMovesByItsSmallDistance) {
    down(800);
    move(795);
    // Rolling out applies the pending distance without the 11 pixel threshold: 800 - 794 = 6.
    stage->pointerMove({700, 794});
    EXPECT_EQ(scroll->mouseDownFlg, YScroll::MOUSE_UP);
    EXPECT_DOUBLE_EQ(refY(), MAX - 6);
}

TEST_F(Scroller, LeavingTheWindowEndsTheTouchWhereItWasLastSeen) {
    down(800);
    move(700);
    // Leaving carries no point of its own, so the touch ends at 700 with nothing added.
    stage->pointerLeave();
    EXPECT_EQ(scroll->mouseDownFlg, YScroll::MOUSE_UP);
    EXPECT_DOUBLE_EQ(refY(), MAX - 100);
    // A press that had not begun to drag still makes its small last step.
    down(500);
    move(494);
    stage->pointerLeave();
    EXPECT_EQ(scroll->mouseDownFlg, YScroll::MOUSE_UP);
    EXPECT_DOUBLE_EQ(refY(), MAX - 106);
}

TEST_F(Scroller, SeesTouchesOnControlsAfterTheirOwnHandlers) {
    auto button = screen->addChild(std::make_shared<rt::RectShape>(100, 100, rt::Color{}));
    button->x = 300;
    button->y = 600;
    int32_t flgSeenByButton = -1;
    // The touch bubbles from the button to the screen, so the button's handler runs before the
    // scroller notes the press.
    button->on(rt::TouchType::Down,
               [&](rt::TouchEvent&) { flgSeenByButton = scroll->mouseDownFlg; });
    down(650);
    EXPECT_EQ(flgSeenByButton, YScroll::MOUSE_UP);
    EXPECT_EQ(scroll->mouseDownFlg, YScroll::MOUSE_PRESSED);
    move(600);
    EXPECT_DOUBLE_EQ(refY(), MAX - 50);
}

TEST_F(Scroller, RemovedScrollerNoLongerListens) {
    scroll->_remove();
    drag(500, {400});
    EXPECT_EQ(refY(), MAX);
    // Starting twice listens once.
    scroll->_start();
    scroll->_start();
    drag(500, {480});
    EXPECT_DOUBLE_EQ(refY(), MAX - 20);
}

TEST_F(Scroller, WheelMovesTheContentStraightAndStopsAtTheBounds) {
    struct Case {
        std::vector<double> steps;
        double y;
    };
    // A positive step moves the content up. Distance beyond a bound is dropped, not saved up:
    // after 1000 the list is at MIN, and -100 brings it 100 back at once.
    const Case cases[] = {
        {{40}, MAX - 40},  {{40, 2.5, -12.5}, MAX - 30}, {{-40}, MAX},  // already at the top
        {{250, 250}, MIN}, {{1000, -100}, MIN + 100},
    };
    for (const Case& c : cases) {
        scroll->setStdPosition();
        for (double step : c.steps) wheel(step);
        EXPECT_DOUBLE_EQ(refY(), c.y) << c.steps.size() << " steps to " << c.y;
        expectOffsetsKept();
        // No glide after it, and the floors are not held as if scrolling.
        EXPECT_FALSE(scroll->isScrolling());
        updates(5);
        EXPECT_DOUBLE_EQ(refY(), c.y);
    }
}

TEST_F(Scroller, WheelWaitsForAFingerASpringBackAndTheLock) {
    // A finger dragging the list.
    down(400);
    move(380);
    wheel(50);
    EXPECT_DOUBLE_EQ(refY(), MAX - 20);
    up(380);
    // Pulled past the top and springing back.
    scroll->setStdPosition();
    drag(400, {420, 460});
    updates(1);
    ASSERT_EQ(scroll->zeroFlg, YScroll::ZERO_TO_MAX);
    const double springing = refY();
    wheel(50);
    EXPECT_DOUBLE_EQ(refY(), springing);
    // Locked for a fever.
    scroll->setStdPosition();
    scroll->_lock();
    wheel(50);
    EXPECT_DOUBLE_EQ(refY(), MAX);
    scroll->_unlock();
    wheel(50);
    EXPECT_DOUBLE_EQ(refY(), MAX - 50);
}
