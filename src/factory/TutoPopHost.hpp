#pragma once
// What the tutorial popup needs from the screen that shows it (the factory screen).

class TutoPopHost {
public:
    virtual ~TutoPopHost() = default;
    // The close button's call: the screen moves the popup away, closes it and goes on to the
    // tutorial's next step.
    virtual void closeTutoPop() = 0;
    // The click sound at the click volume.
    virtual void playClickSound() = 0;
};
