/*
 * Queues sound calls and later repeats them on an Audio in the order they came. The public calls
 * wrap their arguments as requests for add(), which bounds the queue. The hold state stays outside
 * the queue as a single latest value, so it takes no room there.
 */
#include "runtime/audio/AudioRequests.hpp"

#include <algorithm>

namespace rt {

void AudioRequests::add(Request request) {
    if (requests_.size() >= LIMIT) {
        auto oldest = std::find_if(requests_.begin(), requests_.end(),
                                   [](const Request& r) { return r.kind == Kind::Effect; });
        // In a full queue with no effect to give up, a new effect is dropped, while a new music
        // request pushes out the front one.
        if (oldest == requests_.end() && request.kind == Kind::Effect) return;
        requests_.erase(oldest == requests_.end() ? requests_.begin() : oldest);
    }
    requests_.push_back(std::move(request));
}

void AudioRequests::effect(std::string_view name, double volume) {
    add({Kind::Effect, std::string(name), volume});
}

void AudioRequests::music(std::string_view name, double startMs, int repeats, double volume) {
    add({Kind::Music, std::string(name), volume, startMs, repeats});
}

void AudioRequests::musicVolume(double volume) {
    add({Kind::Volume, {}, volume});
}

void AudioRequests::stopMusic() {
    add({Kind::Stop, {}});
}

void AudioRequests::holdMusic(bool held) {
    held_ = held;
}

// Reads from the newest request back: the last start or stop decides, and effects and volume
// changes are passed over. Music, stop, effect gives false.
bool AudioRequests::musicPlaying() const {
    for (auto it = requests_.rbegin(); it != requests_.rend(); ++it) {
        if (it->kind == Kind::Music) return true;
        if (it->kind == Kind::Stop) return false;
    }
    return false;
}

void AudioRequests::replay(Audio& to, const std::function<void(bool)>& hold) {
    // An empty held_ means holdMusic() was not called since the last replay, and then the hold
    // state of the device is left alone.
    if (held_ && hold) hold(*held_);
    for (const Request& r : requests_) {
        switch (r.kind) {
            case Kind::Effect:
                to.playEffect(r.name, r.volume);
                break;
            case Kind::Music:
                to.playMusic(r.name, r.startMs, r.repeats, r.volume);
                break;
            case Kind::Volume:
                to.setMusicVolume(r.volume);
                break;
            case Kind::Stop:
                to.stopMusic();
                break;
        }
    }
    requests_.clear();
    held_.reset();
}

}  // namespace rt
