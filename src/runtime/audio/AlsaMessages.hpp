#pragma once
// ALSA's library prints its own complaints on stderr while SDL probes for a sound device (eight
// lines about card 0 on a machine without one). They are taken into the log at debug level
// instead; whether the device opened is still said by the audio's own line.

namespace rt {

class Log;

class AlsaMessages {
public:
    // Routes libasound's messages to `log` from now on; nothing happens where the library is
    // not installed.
    static void routeTo(Log& log);
    // Back to libasound's own printing, before `log` goes.
    static void stop();
};

}  // namespace rt
