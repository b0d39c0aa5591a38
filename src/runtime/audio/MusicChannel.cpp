#include "runtime/audio/MusicChannel.hpp"

#include <algorithm>

#include "runtime/audio/SampleGain.hpp"

namespace rt {

void MusicChannel::start(Track track, size_t startFrame, int passes, double volume) {
    std::lock_guard lock(mutex_);
    const bool cutting = passesLeft_ > 0;
    track_ = track;
    position_ = std::min(startFrame, track.frames);
    passesLeft_ = track.samples && track.frames > 0 ? std::max(passes, 1) : 0;
    volume_ = clampGain(volume);
    stopping_ = false;
    // Entering a wave mid-swing (a start inside the track, or cutting the previous track)
    // fades in over one buffer; otherwise the track starts at its own volume.
    const bool inside = position_ > 0 && position_ < track.frames;
    lastVolume_ = inside || cutting || held_ ? 0.0 : volume_;
}

void MusicChannel::setVolume(double volume) {
    std::lock_guard lock(mutex_);
    volume_ = clampGain(volume);
}

void MusicChannel::stop() {
    std::lock_guard lock(mutex_);
    stopping_ = passesLeft_ > 0;
}

void MusicChannel::hold(bool held) {
    std::lock_guard lock(mutex_);
    held_ = held;
}

bool MusicChannel::playing() const {
    std::lock_guard lock(mutex_);
    return passesLeft_ > 0 && !stopping_;
}

void MusicChannel::mix(std::span<int16_t> out) {
    std::lock_guard lock(mutex_);
    const size_t step = static_cast<size_t>(channels_);
    const size_t totalFrames = out.size() / step;
    // Held and faded out already: the track waits where it is.
    if (held_ && lastVolume_ == 0.0 && !stopping_) return;
    const double target = stopping_ || held_ ? 0.0 : volume_;
    const double slope =
        totalFrames ? (target - lastVolume_) / static_cast<double>(totalFrames) : 0.0;
    size_t done = 0;
    while (done < totalFrames && passesLeft_ > 0) {
        const double from = lastVolume_ + slope * static_cast<double>(done);
        const size_t left = totalFrames - done;
        const size_t taken =
            mixSome(out.subspan(done * step), left, from, from + slope * static_cast<double>(left));
        done += taken;
    }
    lastVolume_ = target;
    if (!stopping_) return;
    stopping_ = false;
    passesLeft_ = 0;
}

size_t MusicChannel::mixSome(std::span<int16_t> out, size_t frames, double gainFrom,
                             double gainTo) {
    const size_t step = static_cast<size_t>(channels_);
    const size_t taken = std::min(frames, track_.frames - position_);
    // The ramp over `frames` is cut to the part this pass covers.
    const double gainEnd =
        gainFrom + (gainTo - gainFrom) * static_cast<double>(taken) / static_cast<double>(frames);
    std::span<const int16_t> src(track_.samples + position_ * step, taken * step);
    mixWithGain(out.first(taken * step), src, channels_, gainFrom, gainEnd);
    position_ += taken;
    if (position_ < track_.frames) return taken;
    position_ = 0;
    --passesLeft_;
    return taken;
}

}  // namespace rt
