#pragma once
// Application life-cycle: activate, deactivate and exiting, as the backend reports them, a
// change of the device's screen (a resized window), keeping the screen awake, and ending the
// app.

#include <functional>
#include <vector>

#include "Events.hpp"

namespace rt {

class Lifecycle {
public:
    // ScreenChanged: the device's screen took another size; DeviceInfo and the stage's
    // viewport hold the new one when it is told.
    enum class Kind : uint8_t { Activate, Deactivate, Exiting, ScreenChanged };

    ListenerToken on(Kind kind, std::function<void()> fn);
    void off(ListenerToken token);

    // Backend side: tells every listener of that kind, in the order they were added.
    void emit(Kind kind);

    // Asks the backend to end the app after the current tick.
    void requestExit() { exitRequested_ = true; }
    bool exitRequested() const { return exitRequested_; }

    // The system's idle sleep off (true) or back on.
    void keepAwake(bool on);
    bool keptAwake() const { return awake_; }
    std::function<void(bool)> keepAwakeHook;

private:
    struct Listener {
        uint64_t id;
        Kind kind;
        std::function<void()> fn;
    };
    std::vector<Listener> listeners_;
    uint64_t nextId_ = 1;
    bool exitRequested_ = false;
    bool awake_ = false;
};

}  // namespace rt
