#pragma once
// Audio for the offscreen backend and tests: plays nothing, records every call with a known
// sound name, in order. Calls with an unknown name are logged (once per name) and dropped,
// as the real player drops them. The music counts as playing from a start until a stop.

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Audio.hpp"
#include "runtime/Log.hpp"
#include "runtime/audio/UnknownSoundLog.hpp"

namespace rt {

struct AudioEvent {
    enum class Kind { Effect, MusicStart, MusicVolume, MusicStop };
    Kind kind = Kind::Effect;
    // Effects and music starts. Events made by RecordingAudio point at its own copy of the
    // name, so recording allocates nothing per sound.
    std::string_view name;
    double volume = 0.0;
    double startMs = 0.0;
    int repeats = 0;

    static AudioEvent effect(std::string_view name, double volume);
    static AudioEvent musicStart(std::string_view name, double startMs, int repeats, double volume);
    static AudioEvent musicVolume(double volume);
    static AudioEvent musicStop();

    bool operator==(const AudioEvent&) const = default;
};

// One line for logs and test failures, e.g. "music Main1Sound from 0 ms x30000 at 0.7".
std::string describe(const AudioEvent& event);

class RecordingAudio : public Audio {
public:
    RecordingAudio(Log& log, const std::vector<std::string>& knownNames);

    void playEffect(std::string_view name, double volume) override;
    void playMusic(std::string_view name, double startMs, int repeats, double volume) override;
    void setMusicVolume(double volume) override;
    void stopMusic() override;
    bool musicPlaying() const override { return musicPlaying_; }

    // The events since the last call, oldest first.
    std::vector<AudioEvent> takeEvents();
    // Forgets the events so far and keeps their buffer, so that a long run that reads none
    // (a benchmark) records without growing it.
    void clearEvents() { events_.clear(); }

private:
    // The recorder's own copy of a known name, or empty (logged) for an unknown one.
    std::string_view known(std::string_view name);

    std::set<std::string, std::less<>> known_;
    UnknownSoundLog unknown_;
    std::vector<AudioEvent> events_;
    bool musicPlaying_ = false;
};

}  // namespace rt
