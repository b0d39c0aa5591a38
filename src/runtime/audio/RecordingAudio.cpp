/*
 * Turns audio calls into a list of AudioEvent values instead of sound. A play call first resolves
 * its name through known(), which yields the recorder's own copy or logs and drops the call; the
 * event is then built by an AudioEvent factory and appended to events_, which takeEvents hands
 * over. Events hold only views of names, so they must not outlive the recorder that made them.
 */
#include "runtime/audio/RecordingAudio.hpp"

#include <sstream>
#include <utility>

namespace rt {

AudioEvent AudioEvent::effect(std::string_view name, double volume) {
    AudioEvent event;
    event.name = name;
    event.volume = volume;
    return event;
}

AudioEvent AudioEvent::musicStart(std::string_view name, double startMs, int repeats,
                                  double volume) {
    AudioEvent event = effect(name, volume);
    event.kind = Kind::MusicStart;
    event.startMs = startMs;
    event.repeats = repeats;
    return event;
}

// The fields not set here keep their defaults, which matters because the defaulted == compares
// them too: an expected event built by this factory equals a recorded one.
AudioEvent AudioEvent::musicVolume(double volume) {
    AudioEvent event;
    event.kind = Kind::MusicVolume;
    event.volume = volume;
    return event;
}

AudioEvent AudioEvent::musicStop() {
    AudioEvent event;
    event.kind = Kind::MusicStop;
    return event;
}

// Numbers take the stream's default six significant digits: 0.7 prints as 0.7, but 1234567 ms as
// 1.23457e+06.
std::string describe(const AudioEvent& event) {
    std::ostringstream out;
    switch (event.kind) {
        case AudioEvent::Kind::Effect:
            out << "effect " << event.name << " at " << event.volume;
            break;
        case AudioEvent::Kind::MusicStart:
            out << "music " << event.name << " from " << event.startMs << " ms x" << event.repeats
                << " at " << event.volume;
            break;
        case AudioEvent::Kind::MusicVolume:
            out << "music volume " << event.volume;
            break;
        case AudioEvent::Kind::MusicStop:
            out << "music stop";
            break;
    }
    return out.str();
}

RecordingAudio::RecordingAudio(Log& log, const std::vector<std::string>& knownNames)
    : known_(knownNames.begin(), knownNames.end()), unknown_(log) {}

std::string_view RecordingAudio::known(std::string_view name) {
    auto it = known_.find(name);
    // The view is of the set's string, not the caller's, which may be gone before the event is
    // read. known_ is filled only in the constructor, so the view holds as long as the recorder.
    if (it != known_.end()) return *it;
    unknown_.report(name);
    return {};
}

void RecordingAudio::playEffect(std::string_view name, double volume) {
    std::string_view own = known(name);
    if (own.empty()) return;
    events_.push_back(AudioEvent::effect(own, volume));
}

void RecordingAudio::playMusic(std::string_view name, double startMs, int repeats, double volume) {
    std::string_view own = known(name);
    if (own.empty()) return;
    events_.push_back(AudioEvent::musicStart(own, startMs, repeats, volume));
    musicPlaying_ = true;
}

void RecordingAudio::setMusicVolume(double volume) {
    events_.push_back(AudioEvent::musicVolume(volume));
}

void RecordingAudio::stopMusic() {
    events_.push_back(AudioEvent::musicStop());
    musicPlaying_ = false;
}

std::vector<AudioEvent> RecordingAudio::takeEvents() {
    return std::exchange(events_, {});
}

}  // namespace rt
