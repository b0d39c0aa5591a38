#pragma once
// Sound playback: one-shot effects and one music channel. Sounds are named by asset name.
// Volumes are 0 (silent) to 1 (the asset's own level); above 1 amplifies, clipped.

#include <string_view>

namespace rt {

class Audio {
public:
    virtual ~Audio() = default;
    // Plays an effect once from its start; effects overlap freely.
    virtual void playEffect(std::string_view name, double volume) = 0;
    // Starts a track on the music channel (replacing what plays there) from `startMs`,
    // played `repeats` times in all (at least once). Each pass after the first starts at
    // the track's beginning, so a track made to loop stays seamless. An unknown name is
    // logged and changes nothing.
    virtual void playMusic(std::string_view name, double startMs, int repeats, double volume) = 0;
    // Changes the volume of the music that plays, at once.
    virtual void setMusicVolume(double volume) = 0;
    virtual void stopMusic() = 0;
    // True from a start until a stop or the end of the last pass.
    virtual bool musicPlaying() const = 0;
    // The ambient playback mode of phones (mixes with other apps, follows the mute switch).
    virtual void setAmbientMode() {}
};

}  // namespace rt
