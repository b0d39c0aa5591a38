#pragma once
// The desktop backend: one resizable SDL window showing the stage "show all", the real
// clocks, mouse input as the single pointer, SDL_mixer sound, libcurl HTTP, the system
// browser, and the window's life-cycle (minimise or hide: deactivate; restore or show:
// activate; close or Ctrl+Q: exiting). F11 and Alt+Enter toggle fullscreen; the mouse wheel
// and touchpad scrolling reach the stage as wheel events; the music may pause while the
// window has lost focus (an option).

#include <functional>
#include <memory>

#include "runtime/Platform.hpp"
#include "runtime/RuntimeOptions.hpp"

namespace rt {

class SdlRuntime {
public:
    // Opens the window; throws std::runtime_error when SDL or the assets cannot start.
    explicit SdlRuntime(RuntimeOptions options);
    ~SdlRuntime();
    SdlRuntime(const SdlRuntime&) = delete;
    SdlRuntime& operator=(const SdlRuntime&) = delete;

    Platform& platform();
    // Runs frames until the window closes or the app asks to exit; returns the exit code.
    int run();
    // For start-up measurements: returns after the first frame has been presented.
    void runOneFrame();
    // Asked with every input pump: how many times someone asked for the window since the
    // last call. Any ask shows the window, restored and raised.
    void setRaiseRequests(std::function<int()> requests);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace rt
