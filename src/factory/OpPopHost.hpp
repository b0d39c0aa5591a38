#pragma once
// What the opening story needs from the screen that shows it (the factory screen in the
// tutorial, the records screen on request).

class OpPopHost {
public:
    virtual ~OpPopHost() = default;
    // The screen moves the popup away, closes it, brings the factory music back and goes on
    // (the tutorial's next step, or the records screen's rectangle slot).
    virtual void closeOpPop() = 0;
    // The click sound at the click volume.
    virtual void playClickSound() = 0;
    // The jingle at the story's end, at full volume.
    virtual void playJajanSound() = 0;
};
