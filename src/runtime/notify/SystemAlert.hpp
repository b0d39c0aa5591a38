#pragma once
// A system alert, as a phone shows one over an app: the whole screen dimmed, a rounded panel
// in its middle with a title, a message and two buttons side by side. It is the platform's,
// not the app's: it lies over all the app shows (its web views too, see Stage::setOverlay)
// and takes every touch while it is up, and frames, input and timers go on beneath, so the
// app neither stalls nor can be touched until it is answered. A button acts on a touch-up
// over the button that got the touch-down, as a phone's do.
//
// Instance names, for automation: "system_alert" on the stage, inside it "dim" and "panel",
// inside the panel "title", "message" and the two buttons by the names the caller gives, each
// with its "label".

#include <functional>
#include <memory>
#include <string>

#include "runtime/Container.hpp"
#include "runtime/TextStyle.hpp"

namespace rt {

class Stage;
class TextField;

class SystemAlert {
public:
    struct Button {
        std::string name;
        std::string label;
    };
    struct Content {
        std::string title;
        std::string message;
        // Left and right, as a phone lays them out (the right one is the default).
        Button left;
        Button right;
    };
    // With the index of the button pressed: 0 left, 1 right.
    using Answered = std::function<void(int button)>;

    explicit SystemAlert(Stage& stage);
    ~SystemAlert();
    SystemAlert(const SystemAlert&) = delete;
    SystemAlert& operator=(const SystemAlert&) = delete;

    // Shows the alert (replacing one that is up, unanswered). `answered` runs once, from the
    // touch that answers it, after the alert has gone.
    void show(Content content, Answered answered);
    bool showing() const { return root_ != nullptr; }
    // Takes the alert away unanswered.
    void dismiss();
    // The stage's visible area changed (a resized window): the dimming fills it again and the
    // panel stays in its middle.
    void fitVisibleArea();
    // The desktop's keys: Escape presses the left button, Return the right one. True when the
    // alert was up to take it.
    bool press(int button);

private:
    std::shared_ptr<Container> makeButton(const Button& button, double x, double width, int index);
    void answer(int button);

    Stage& stage_;
    std::shared_ptr<Container> root_;
    Container* panel_ = nullptr;
    DisplayObject* dim_ = nullptr;
    Answered answered_;
    // The button that got the touch-down, -1 for none.
    int pressed_ = -1;
    TextStyle titleStyle_;
    TextStyle messageStyle_;
    TextStyle buttonStyle_;
};

}  // namespace rt
