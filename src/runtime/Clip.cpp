/*
 * Moves a clip through its frames and poses its tracked children. Ticks, gotos and single steps
 * all end in enterFrame, which stores the frame, applies the look sampled from each track and then
 * runs the frame's script. Scripts may call back into the same methods, so the playing state and
 * the frame are settled before a script starts.
 */
#include "runtime/Clip.hpp"

#include <algorithm>

#include "runtime/ClipSchedule.hpp"

namespace rt {

namespace {

// Flash's classic ease: -1 eases in (slow start), 1 eases out (slow end).
double eased(double t, double ease) {
    // Halfway (t = 0.5) this gives 0.75 with ease 1 and 0.25 with ease -1; 0 and 1 stay put, so
    // the keyframes themselves are always met.
    return t + ease * t * (1 - t);
}

double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

// Scripts that jump from frame to frame stop here instead of recursing without end.
constexpr int MAX_SCRIPT_DEPTH = 32;

}  // namespace

// The keys must be sorted by frame, as the binary search relies on it. With keys at frames 1 and
// 11, x going from 0 to 100 and no ease, frame 6 gives t = 0.5 and x = 50. Before its first key a
// child is hidden.
Keyframe sampleTrack(const Track& track, int32_t frame) {
    const auto& keys = track.keys;
    if (keys.empty()) return {};
    if (frame < keys.front().frame) {
        Keyframe hidden = keys.front();
        hidden.visible = false;
        return hidden;
    }
    // The last keyframe at or before the frame.
    auto next = std::upper_bound(keys.begin(), keys.end(), frame,
                                 [](int32_t f, const Keyframe& k) { return f < k.frame; });
    const Keyframe& cur = *(next - 1);
    if (next == keys.end() || !cur.tween || cur.frame == frame) return cur;
    // The divisor is never zero: next lies after the asked frame, and cur at or before it.
    double t =
        static_cast<double>(frame - cur.frame) / static_cast<double>(next->frame - cur.frame);
    t = eased(t, cur.ease);
    Keyframe k = cur;
    k.x = lerp(cur.x, next->x, t);
    k.y = lerp(cur.y, next->y, t);
    k.scaleX = lerp(cur.scaleX, next->scaleX, t);
    k.scaleY = lerp(cur.scaleY, next->scaleY, t);
    // Angles are blended as plain numbers, so 350 to 10 turns back through 180 rather than taking
    // the short way.
    k.rotation = lerp(cur.rotation, next->rotation, t);
    k.alpha = lerp(cur.alpha, next->alpha, t);
    return k;
}

Clip::Clip(int32_t frames) : Container(Kind::Clip), frames_(std::max<int32_t>(1, frames)) {
    scripts_.resize(static_cast<size_t>(frames_));
}

Clip::Clip(std::shared_ptr<const Timeline> timeline,
           std::vector<std::weak_ptr<DisplayObject>> tracked)
    : Container(Kind::Clip), timeline_(std::move(timeline)) {
    tracked_.reserve(tracked.size());
    for (auto& child : tracked) {
        // The share from lock ends with this statement, so the pointer may be used only while the
        // weak handle has not expired. A child already gone still gets an entry, because tracks
        // find their child by index.
        DisplayObject* object = child.lock().get();
        tracked_.push_back({std::move(child), object});
    }
    frames_ = timeline_ ? std::max<int32_t>(1, timeline_->totalFrames) : 1;
    scripts_.resize(static_cast<size_t>(frames_));
    applyLook();
}

Clip::~Clip() {
    if (!scheduled_) return;
    // The schedule is held weakly because it may be destroyed before the clip.
    if (auto schedule = schedule_.lock()) schedule->forget(*this);
}

void Clip::setPlaying(bool playing) {
    bool woke = playing && !playing_;
    playing_ = playing;
    if (!woke) return;
    if (auto schedule = schedule_.lock()) schedule->wake(*this);
}

int32_t Clip::frameOfLabel(std::string_view label) const {
    return timeline_ ? timeline_->frameOfLabel(label) : 0;
}

void Clip::gotoAndPlay(int32_t frame) {
    // Set before entering, so that a stop in the frame's own script holds; the other order would
    // start the clip again.
    setPlaying(true);
    enterFrame(frame);
}

void Clip::gotoAndStop(int32_t frame) {
    playing_ = false;
    enterFrame(frame);
}

void Clip::nextFrame() {
    playing_ = false;
    if (frame_ < totalFrames()) enterFrame(frame_ + 1);
}

void Clip::prevFrame() {
    playing_ = false;
    if (frame_ > 1) enterFrame(frame_ - 1);
}

void Clip::addFrameScript(int32_t frame, std::function<void()> script) {
    // A frame out of range is ignored here, not clamped as in the gotos.
    if (frame < 1 || frame > totalFrames()) return;
    auto& slot = scripts_[static_cast<size_t>(frame - 1)];
    slot = script ? std::make_shared<std::function<void()>>(std::move(script)) : nullptr;
}

void Clip::tick() {
    if (!entered_) {
        // A new clip shows frame 1 first and runs its script; it moves on the next tick.
        entered_ = true;
        int32_t f = frame_;
        // Frame 0 never equals a real frame, so enterFrame does not take this for a move to the
        // current frame and skip the script. This happens even if the clip is stopped.
        frame_ = 0;
        enterFrame(f);
        return;
    }
    if (!playing_) return;
    enterFrame(frame_ >= totalFrames() ? 1 : frame_ + 1);
}

void Clip::enterFrame(int32_t frame) {
    frame = std::clamp(frame, int32_t{1}, totalFrames());
    // A goto before the first tick counts as the first entry, so the next tick moves on from
    // there.
    entered_ = true;
    if (frame == frame_) return;
    frame_ = frame;
    applyLook();
    // Held by a second handle: the script may replace itself while it runs.
    std::shared_ptr<std::function<void()>> script = scripts_[static_cast<size_t>(frame - 1)];
    // At the depth limit the frame is still entered and its look applied; only the script is
    // skipped.
    if (!script || scriptDepth_ >= MAX_SCRIPT_DEPTH) return;
    ++scriptDepth_;
    (*script)();
    --scriptDepth_;
}

void Clip::applyLook() {
    if (!timeline_) return;
    for (const Track& track : timeline_->tracks) {
        // A track of one keyframe set its child once when the clip was built; the code may
        // move that child freely afterwards.
        if (track.keys.empty() || (track.keys.size() == 1 && track.keys.front().frame <= 1))
            continue;
        if (track.child >= tracked_.size()) continue;
        const Tracked& tracked = tracked_[track.child];
        if (tracked.life.expired()) continue;
        DisplayObject* child = tracked.object;
        // A child that code has removed or moved to another container is no longer posed by this
        // timeline.
        if (child->parent() != this) continue;
        Keyframe k = sampleTrack(track, frame_);
        child->x = k.x;
        child->y = k.y;
        child->scaleX = k.scaleX;
        child->scaleY = k.scaleY;
        child->rotation = k.rotation;
        child->alpha = k.alpha;
        child->visible = k.visible;
    }
}

}  // namespace rt
