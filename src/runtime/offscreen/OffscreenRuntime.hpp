#pragma once
// The runtime without a window, for tests and automation: a virtual clock that steps a set
// time per frame, pointer events injected by the caller, sounds, browser and HTTP recorded,
// and the visible area rendered in software to PNG on request.

#include <memory>
#include <string>
#include <vector>

#include "runtime/Platform.hpp"
#include "runtime/RuntimeOptions.hpp"

namespace rt {

class RecordingAudio;
class RecordingHttp;
class RecordingBrowser;
class FixedSchemeProbe;
class ScriptedWebViews;
class LocalNotifier;
class SystemAlert;
struct RecordedRequest;

class OffscreenRuntime {
public:
    // Throws std::runtime_error when the assets or the design data cannot be loaded.
    explicit OffscreenRuntime(RuntimeOptions options);
    ~OffscreenRuntime();
    OffscreenRuntime(const OffscreenRuntime&) = delete;
    OffscreenRuntime& operator=(const OffscreenRuntime&) = delete;

    Platform& platform();
    Log& log();
    ManualClock& clock();
    Stage& stage();
    Ticker& ticker();
    Store& store();
    Lifecycle& lifecycle();
    RecordingAudio& audio();
    // The recorder that answers nothing by itself; the game uses it unless the options ask
    // for the real network.
    RecordingHttp& http();
    // The requests the game sent since the last call, over whichever network it uses.
    std::vector<RecordedRequest> takeRequests();
    // Requests sent and not yet completed or cancelled.
    size_t pendingRequests() const;
    // Delivers finished requests and notification events now, without a frame.
    void pollNetwork();
    // Answers notification permission with the options' answer, keeps it in the save folder.
    LocalNotifier& notifier();
    // The system alert over the stage (with the "ask" answer, the notification question).
    SystemAlert& alert();
    RecordingBrowser& browser();
    WebViews& web();
    // The scripted views, or null when the options brought an engine.
    ScriptedWebViews* scriptedWeb();
    const RuntimeOptions& options() const;

    // Runs n frames: each moves the clock by `ms`, then ticks, or while the frame rate is 0
    // runs the idle pass (timers and network only).
    void runFrames(int n, double ms = 1000.0 / 24);
    // Frames ticked since start.
    uint64_t framesRun() const;

    // Pointer input in stage units, dispatched at once.
    void pointerDown(Point p);
    void pointerMove(Point p);
    void pointerUp(Point p);
    void pointerLeave();

    // The device's screen takes another size, as a resized window does: the stage is fitted
    // to it, the picture takes the new visible area, and the game hears ScreenChanged.
    // Throws std::invalid_argument for a size that is not positive or a shape past 4:1.
    void resize(int screenWidth, int screenHeight);

    // Renders the visible area now and writes it as PNG.
    bool screenshot(const std::string& pngPath);
    Renderer& renderer();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace rt
