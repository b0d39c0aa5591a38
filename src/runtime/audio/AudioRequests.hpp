#pragma once
// What the game asks of the sound while the device is still opening: kept in order and done
// once it is open, so that the start of the program need not wait for the device and nothing
// asked meanwhile is lost. Bounded: past LIMIT requests the oldest effect goes first, as a
// busy mixer cuts its oldest; the music's requests are kept.

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/Audio.hpp"

namespace rt {

class AudioRequests {
public:
    static constexpr size_t LIMIT = 64;

    void effect(std::string_view name, double volume);
    void music(std::string_view name, double startMs, int repeats, double volume);
    void musicVolume(double volume);
    void stopMusic();
    void holdMusic(bool held);
    // What the device will say once the requests are done (a track it does not have aside).
    bool musicPlaying() const;
    size_t size() const { return requests_.size(); }

    // Does every request on `to` in the order asked (the last hold first, so that a track
    // started meanwhile starts held) and forgets them.
    void replay(Audio& to, const std::function<void(bool)>& hold);

private:
    enum class Kind { Effect, Music, Volume, Stop };
    struct Request {
        Kind kind;
        std::string name;
        double volume = 0;
        double startMs = 0;
        int repeats = 0;
    };
    void add(Request request);

    std::deque<Request> requests_;
    std::optional<bool> held_;
};

}  // namespace rt
