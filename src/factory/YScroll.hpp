#pragma once
// Drags a list of separate elements up and down together with one finger, lets them glide on
// after a quick release and springs them back when they were pulled past either end. Element 0
// is the reference: its y is what the bounds limit; the others keep their offsets to it.
// Listens on the screen, so it sees every touch within it after the touched control's own
// handlers. A positive step moves the content up. A mouse wheel or touchpad scroll moves the
// content too, straight and within its bounds, when no finger holds it.
#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/Container.hpp"

class YScroll {
public:
    // Dragging starts once the finger is this far (whole pixels) from where it went down.
    static constexpr int32_t DRAG_START_MIN = 11;
    static constexpr double GLIDE_FRICTION = 0.95;
    static constexpr double GLIDE_STOP_SPEED = 0.1;
    // A spring-back covers the overshoot in this many equal steps...
    static constexpr double SPRING_DIVISOR = 8;
    // ...and snaps onto the bound once closer than this.
    static constexpr double SPRING_SNAP_DISTANCE = 5;
    // isScrolling: a speed of 2 px per update or more.
    static constexpr double SCROLLING_SPEED_SQ = 4;

    enum MouseState : int32_t { MOUSE_UP = 0, MOUSE_PRESSED = 1, MOUSE_DRAGGING = 3 };
    enum ZeroState : int32_t { ZERO_FREE = 0, ZERO_TO_MAX = 1, ZERO_TO_MIN = 2, ZERO_SNAPPED = 3 };

    // Records every element's resting y (whole pixels). objList must not be empty.
    YScroll(std::vector<rt::DisplayObject*> objList, rt::Container& parentMC, double MAX_Y,
            double MIN_Y);
    ~YScroll();
    YScroll(const YScroll&) = delete;
    YScroll& operator=(const YScroll&) = delete;

    void _start();
    void _remove();
    void play_loop();
    void relocate();
    bool isScrolling() const;
    void setStdPosition();
    // The screen took another shape: every element and its resting place move by dy, the
    // bounds become the new ones, and a list left past them (not held) stands on the nearer.
    void reshape(int32_t dy, int32_t maxY, int32_t minY);
    void _lock();
    void _unlock();

    // Touch handlers, by the touch's y on the screen.
    void _tapDown(double touchY);
    void _tapMove(double touchY);
    void _tapOUT(double touchY);
    void _tapUp();
    void _noTouch();
    // A wheel step of `wheelY` stage units (positive: the view moves down the list).
    void _wheel(double wheelY);

    rt::Container& parentMC;
    std::vector<rt::DisplayObject*> objList;
    std::vector<int32_t> objStdYArray;
    int32_t MAX_Y;
    int32_t MIN_Y;

    int32_t mouseDownFlg = MOUSE_UP;
    int32_t zeroFlg = ZERO_FREE;
    int32_t lockFlg = 0;
    double def_click_Y = 0;
    double click_Y = 0;
    double move_Y = 0;
    double movementY = 0;
    double loopMovementY = 0;
    int32_t absMovement = 0;
    int32_t absY = 0;

private:
    void dragStep(double touchY);
    void checkBounds();
    // One glide update; false when the update ends without moving.
    bool glide();
    void snapNearBound();
    double rollOutY(const rt::TouchEvent& e) const;
    double refY() const { return objList.front()->y; }

    std::vector<rt::ListenerToken> tokens_;
    std::weak_ptr<rt::DisplayObject> wheelSource_;
    rt::ListenerToken wheelToken_;
};
