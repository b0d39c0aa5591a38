#pragma once
// The browser backend (Emscripten): the game in a web page. Frames come from the browser's
// animation frames, paced to the ticker's rate and never blocking the page; the first finger
// (or the mouse) is the pointer and the wheel scrolls; the canvas fills the page at device
// pixels and the stage is fitted to it "show all", following rotation and resizing; the
// device's screen is the page's shape at start, so a portrait phone gets the tall layout.
// The record lives in IndexedDB (WebStore.hpp); hiding the tab is the app leaving the
// foreground and showing it again its return; HTTP goes through fetch, the system browser is
// a new tab, no URL scheme is installed and push is not offered; sound goes through WebAudio
// and ads are iframes over the canvas (IframeViews.hpp). The automation driver's commands are
// answered through window.morunda.control(line), on the same page.

#include <functional>
#include <memory>
#include <string>

#include "runtime/Platform.hpp"
#include "runtime/RuntimeOptions.hpp"

namespace rt {

class ControlTarget;

class BrowserRuntime {
public:
    // Throws std::runtime_error when the assets cannot be loaded.
    explicit BrowserRuntime(RuntimeOptions options);
    ~BrowserRuntime();
    BrowserRuntime(const BrowserRuntime&) = delete;
    BrowserRuntime& operator=(const BrowserRuntime&) = delete;

    // The host (and port) the page came from: the portal that serves the game serves its
    // addresses too.
    static std::string pageHost();

    Platform& platform();
    // Answers window.morunda.control(line) for this program from now on.
    void setControlTarget(const ControlTarget* target);
    // Hands the page over to the browser's frames and returns; `ended` runs when the game has
    // asked to end and its last save is under way.
    void start(std::function<void()> ended);

    // The page's side, through the functions morunda-web.js calls.
    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace rt
