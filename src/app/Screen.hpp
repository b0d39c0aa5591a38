#pragma once
// What every screen offers to Main: built by its constructor (scene number, owner) with its
// loading cover on top, started once the frame-rate gate passes, updated every frame, removed
// before it is dropped, and asked to open its idle popup.
#include <string_view>
#include <vector>

#include "runtime/Clip.hpp"
#include "runtime/FieldSink.hpp"

class Screen : public rt::Clip, public rt::Inspectable {
public:
    // Closed popups wait here, off the stage, as well as hidden.
    static constexpr double CLOSED_X = 5000;

    // Hides the loading cover, attaches input, starts music and the per-frame update.
    virtual void _start() = 0;
    // Does nothing until _start has run.
    virtual void play_loop() = 0;
    // Detaches handlers and closes what the screen opened.
    virtual void _remove() = 0;
    virtual void openHouchiPop() = 0;
    // Where the frames around the ad slots stand: the screen and its popups that show slots.
    virtual std::vector<rt::Container*> adFramePlaces() {
        return {this, find<rt::Container>("houchi_pop")};
    }
    // The class name, as the automation driver reports it.
    virtual std::string_view screenName() const = 0;
};
