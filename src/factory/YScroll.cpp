#include "factory/YScroll.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "app/IntMath.hpp"
#include "runtime/Stage.hpp"

namespace {

// Whole-number magnitude: the fraction goes before the sign, and the result is stored as
// any real into a count is, so a finger reported at any distance is a number.
int32_t wholeMagnitude(double value) {
    return IntMath::fromReal(std::fabs(std::trunc(value)));
}

}  // namespace

YScroll::YScroll(std::vector<rt::DisplayObject*> objList, rt::Container& parentMC, double MAX_Y,
                 double MIN_Y)
    : parentMC(parentMC),
      objList(std::move(objList)),
      MAX_Y(static_cast<int32_t>(MAX_Y)),
      MIN_Y(static_cast<int32_t>(MIN_Y)) {
    if (this->objList.empty() || this->objList.front() == nullptr)
        throw std::invalid_argument("YScroll needs a reference element");
    objStdYArray.reserve(this->objList.size());
    for (const rt::DisplayObject* obj : this->objList)
        objStdYArray.push_back(static_cast<int32_t>(obj ? obj->y : 0));
}

YScroll::~YScroll() {
    _remove();
}

void YScroll::_start() {
    _remove();
    tokens_.push_back(
        parentMC.on(rt::TouchType::Move, [this](rt::TouchEvent& e) { _tapMove(e.stageY); }));
    tokens_.push_back(
        parentMC.on(rt::TouchType::Down, [this](rt::TouchEvent& e) { _tapDown(e.stageY); }));
    tokens_.push_back(
        parentMC.on(rt::TouchType::Out, [this](rt::TouchEvent& e) { _tapOUT(rollOutY(e)); }));
    tokens_.push_back(parentMC.on(rt::TouchType::Up, [this](rt::TouchEvent&) { _tapUp(); }));
    tokens_.push_back(parentMC.on(rt::TouchType::Up, [this](rt::TouchEvent&) { _noTouch(); }));
    // A wheel turns over art that takes no touch as well (the field's backdrop, the sea), so
    // it is heard on the whole stage while the screen is there.
    rt::DisplayObject* wheelSource = parentMC.stage();
    if (!wheelSource) wheelSource = &parentMC;
    wheelSource_ = wheelSource->weak_from_this();
    wheelToken_ =
        wheelSource->on(rt::TouchType::Wheel, [this](rt::TouchEvent& e) { _wheel(e.wheelY); });
}

void YScroll::_remove() {
    for (rt::ListenerToken token : tokens_) parentMC.off(token);
    tokens_.clear();
    if (auto source = wheelSource_.lock(); source && wheelToken_) source->off(wheelToken_);
    wheelSource_.reset();
    wheelToken_ = {};
}

void YScroll::relocate() {
    double shift = refY() - objStdYArray.front();
    for (size_t i = 1; i < objList.size(); ++i) {
        if (objList[i]) objList[i]->y = objStdYArray[i] + shift;
    }
}

void YScroll::reshape(int32_t dy, int32_t maxY, int32_t minY) {
    for (size_t i = 0; i < objList.size(); ++i) {
        objStdYArray[i] += dy;
        if (objList[i]) objList[i]->y += dy;
    }
    MAX_Y = maxY;
    MIN_Y = minY;
    if (mouseDownFlg != MOUSE_UP) return;
    const double low = std::min<double>(MIN_Y, MAX_Y);
    const double y = std::clamp(refY(), low, static_cast<double>(MAX_Y));
    if (y == refY()) return;
    objList.front()->y = y;
    relocate();
}

bool YScroll::isScrolling() const {
    return loopMovementY * loopMovementY >= SCROLLING_SPEED_SQ;
}

void YScroll::setStdPosition() {
    objList.front()->y = objStdYArray.front();
    relocate();
    loopMovementY = 0;
    zeroFlg = ZERO_FREE;
}

void YScroll::_lock() {
    lockFlg = 1;
}

void YScroll::_unlock() {
    lockFlg = 0;
    mouseDownFlg = MOUSE_UP;
    loopMovementY = 0;
    zeroFlg = ZERO_FREE;
}

void YScroll::_tapDown(double touchY) {
    if (lockFlg != 0) return;
    // A press still waiting for its drag, or a spring-back, keeps the touch out.
    if (mouseDownFlg == MOUSE_PRESSED || zeroFlg != ZERO_FREE) return;
    movementY = 0;
    click_Y = touchY;
    def_click_Y = touchY;
    mouseDownFlg = MOUSE_PRESSED;
}

void YScroll::_tapMove(double touchY) {
    if (lockFlg != 0) return;
    if (mouseDownFlg == MOUSE_PRESSED) {
        absY = wholeMagnitude(def_click_Y - touchY);
        if (absY < DRAG_START_MIN) return;
        mouseDownFlg = MOUSE_DRAGGING;
    }
    if (mouseDownFlg != MOUSE_DRAGGING) return;
    dragStep(touchY);
    def_click_Y = touchY;
}

void YScroll::_tapOUT(double touchY) {
    if (lockFlg != 0 || mouseDownFlg == MOUSE_UP) return;
    mouseDownFlg = MOUSE_UP;
    dragStep(touchY);
}

double YScroll::rollOutY(const rt::TouchEvent& e) const {
    // Leaving the window, the stage gives the point where the pointer was last seen.
    return e.stageY;
}

void YScroll::_tapUp() {
    if (lockFlg != 0) return;
    mouseDownFlg = MOUSE_UP;
}

void YScroll::_noTouch() {
    mouseDownFlg = MOUSE_UP;
}

void YScroll::_wheel(double wheelY) {
    // A finger on the list or a spring-back under way has the list to itself.
    if (lockFlg != 0 || mouseDownFlg != MOUSE_UP || zeroFlg != ZERO_FREE) return;
    // No overshoot and no glide: a wheel moves exactly as far as it turned.
    const double low = std::min<double>(MIN_Y, MAX_Y);
    objList.front()->y = std::clamp(refY() - wheelY, low, static_cast<double>(MAX_Y));
    loopMovementY = 0;
    movementY = 0;
    relocate();
}

void YScroll::dragStep(double touchY) {
    move_Y = touchY;
    movementY = click_Y - move_Y;
    objList.front()->y -= movementY;
    relocate();
    click_Y = move_Y;
    if (zeroFlg == ZERO_FREE) loopMovementY = movementY;
}

void YScroll::play_loop() {
    if (lockFlg != 0) return;
    checkBounds();
    if (loopMovementY == 0 || mouseDownFlg != MOUSE_UP) return;
    absMovement = wholeMagnitude(movementY);
    if (zeroFlg == ZERO_FREE && !glide()) return;
    snapNearBound();
    objList.front()->y -= loopMovementY;
    if (zeroFlg == ZERO_SNAPPED) {
        loopMovementY = 0;
        zeroFlg = ZERO_FREE;
    }
    relocate();
}

void YScroll::checkBounds() {
    if (mouseDownFlg != MOUSE_UP || zeroFlg != ZERO_FREE) return;
    double y = refY();
    // The speed is fixed now, so the way back takes the same few updates from any overshoot.
    if (y > MAX_Y) {
        loopMovementY = (y - MAX_Y) / SPRING_DIVISOR;
        zeroFlg = ZERO_TO_MAX;
    } else if (y < MIN_Y) {
        loopMovementY = (y - MIN_Y) / SPRING_DIVISOR;
        zeroFlg = ZERO_TO_MIN;
    }
}

bool YScroll::glide() {
    loopMovementY *= GLIDE_FRICTION;
    // A finger that came to rest before lifting leaves no glide.
    if (absMovement == 0) {
        movementY = 0;
        return false;
    }
    if (loopMovementY > -GLIDE_STOP_SPEED && loopMovementY < GLIDE_STOP_SPEED) loopMovementY = 0;
    return true;
}

void YScroll::snapNearBound() {
    double y = refY();
    if (zeroFlg == ZERO_TO_MAX && y < MAX_Y + SPRING_SNAP_DISTANCE) {
        zeroFlg = ZERO_SNAPPED;
        loopMovementY = y - MAX_Y;
    } else if (zeroFlg == ZERO_TO_MIN && y > MIN_Y - SPRING_SNAP_DISTANCE) {
        zeroFlg = ZERO_SNAPPED;
        loopMovementY = y - MIN_Y;
    }
}
