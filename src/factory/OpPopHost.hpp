#pragma once
// What the opening story needs from the screen that shows it (the factory screen in the
// tutorial, the records screen on request).
#include <cstdint>

class OpPopHost {
public:
    virtual ~OpPopHost() = default;
    // The close buttons' call: the screen runs OpPop::closeOnScreen() and goes on (the
    // tutorial's next step, or the records screen's rectangle slot).
    virtual void closeOpPop() = 0;
    // The click sound at the click volume.
    virtual void playClickSound() = 0;
    // The jingle at the story's end, at full volume.
    virtual void playJajanSound() = 0;
    // Main's music: the opening track while the story shows, the factory track after it.
    virtual void setMainSound(int32_t track) = 0;
};
