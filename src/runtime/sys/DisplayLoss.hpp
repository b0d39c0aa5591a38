#pragma once
// Losing the X display (the server ended, the session closed) ends the program at once: Xlib
// cannot go on, and the handler GTK installs ends it with status 1 and not a word. This one
// says why first. The progress is on disk up to the last periodic save.

namespace rt {

class Log;

class DisplayLoss {
public:
    // Makes sure the X library's handler for a lost connection is ours. Cheap (no X traffic):
    // the backends call it between frames, since GTK puts its own in place when it starts.
    // Nothing happens where no X library is loaded. `log` must live as long as the program.
    static void watch(Log& log);
};

}  // namespace rt
