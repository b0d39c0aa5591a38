#pragma once
// Sound through the page's WebAudio: each sound file of the folder is decoded once, effects
// overlap, and one music channel loops and switches as on the desktop. Browsers keep the
// sound off until the player first touches the page; what plays before that is silent
// (music started meanwhile begins when it may). Every call is also recorded for the driver.

#include <set>
#include <string>
#include <vector>

#include "runtime/Audio.hpp"
#include "runtime/Log.hpp"
#include "runtime/audio/RecordingAudio.hpp"
#include "runtime/audio/SoundFolder.hpp"
#include "runtime/audio/UnknownSoundLog.hpp"

namespace rt {

class WebAudioPlayer : public Audio {
public:
    WebAudioPlayer(const std::vector<SoundFile>& files, Log& log);

    void playEffect(std::string_view name, double volume) override;
    void playMusic(std::string_view name, double startMs, int repeats, double volume) override;
    void setMusicVolume(double volume) override;
    void stopMusic() override;
    bool musicPlaying() const override;

    std::vector<AudioEvent> takeEvents() { return record_.takeEvents(); }

private:
    bool known(std::string_view name);

    std::set<std::string, std::less<>> names_;
    UnknownSoundLog unknown_;
    RecordingAudio record_;
};

}  // namespace rt
