#pragma once
// What the automation driver plays on: a backend that can run frames when told, take pointer
// input, move its wall clock and show what the game did (sounds, browser, requests, the saved
// record). The offscreen runtime is one; the browser build is another.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Geometry.hpp"
#include "runtime/Store.hpp"
#include "runtime/audio/RecordingAudio.hpp"
#include "runtime/net/RecordingHttp.hpp"

namespace rt {

class Lifecycle;
class Log;
class Stage;

class ControlHost {
public:
    virtual ~ControlHost() = default;

    virtual Stage& stage() = 0;
    virtual Lifecycle& lifecycle() = 0;
    virtual Store& store() = 0;
    virtual Log& log() = 0;

    // Runs n frames, each moving the clocks by `ms`; frames ticked since start.
    virtual void runFrames(int n, double ms) = 0;
    virtual uint64_t framesRun() const = 0;

    // The device's screen takes another size, as a resized window does. Throws
    // std::invalid_argument, its message for the caller, for a size the host cannot take.
    virtual void resize(int screenWidth, int screenHeight) = 0;

    // Pointer input in stage units, dispatched at once.
    virtual void pointerDown(Point p) = 0;
    virtual void pointerMove(Point p) = 0;
    virtual void pointerUp(Point p) = 0;
    virtual void pointerLeave() = 0;

    // The wall clock alone; the frame clock does not move.
    virtual double wallMs() const = 0;
    virtual void setWallMs(double ms) = 0;
    virtual void addWallMs(double ms) = 0;

    // What happened since the last call of each.
    virtual std::vector<AudioEvent> takeSoundEvents() = 0;
    virtual std::vector<std::string> takeBrowserUrls() = 0;
    virtual std::vector<RecordedRequest> takeRequests() = 0;

    // Delivers what has arrived and waits, up to `ms` of real time where the host may block,
    // for every request sent to complete; returns how many are still out.
    virtual size_t settleNetwork(double ms) = 0;

    // Waits, within LAST_SAVE_BOUND, for every save handed to the store to be written; false
    // when it did not finish. A host that may not block (the page) answers true and waits for
    // the writes itself before it hands the answer on.
    virtual bool waitForSaves() = 0;

    virtual bool screenshot(const std::string& pngPath) = 0;
    // The record as it is saved once pending writes are done (empty when never saved).
    // Throws std::runtime_error, its message for the caller, when it cannot be read.
    virtual Record::Entries savedRecord(const std::string& name) = 0;
};

}  // namespace rt
