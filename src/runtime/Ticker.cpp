#include "runtime/Ticker.hpp"

#include <algorithm>
#include <limits>

#include "runtime/Clock.hpp"
#include "runtime/Stage.hpp"

namespace rt {

Ticker::Ticker(Clock& clock, Stage& stage) : clock_(clock), stage_(stage) {}

void Ticker::setFrameRate(double fps) {
    fps = fps > 0 ? fps : 0;
    if (fps == fps_) return;
    fps_ = fps;
    // A new rate starts a new schedule from the next check.
    nextFrameAt_ = -1;
}

ListenerToken Ticker::addEnterFrame(std::function<void()> fn) {
    uint64_t id = nextId_++;
    enter_.push_back({id, std::make_shared<std::function<void()>>(std::move(fn))});
    return {id};
}

void Ticker::removeEnterFrame(ListenerToken token) {
    auto it = std::find_if(enter_.begin(), enter_.end(),
                           [&](const EnterFrame& e) { return e.id == token.id; });
    // The token test matters because entries marked as removed have id 0 too, so an empty token
    // could match one of them.
    if (it == enter_.end() || !token) return;
    if (enterDepth_ > 0) {
        // The listener may be running right now: mark it, drop it after the phase.
        it->id = 0;
        enterDirty_ = true;
        return;
    }
    enter_.erase(it);
}

bool Ticker::hasEnterFrame(ListenerToken token) const {
    return token && std::any_of(enter_.begin(), enter_.end(),
                                [&](const EnterFrame& e) { return e.id == token.id; });
}

TimerId Ticker::setTimeout(double ms, std::function<void()> fn) {
    TimerId id = nextId_++;
    // A negative delay counts as 0, which makes the timer due at the next runTimers(). The
    // interval of 0 marks it as one-shot.
    timers_.push_back({id, clock_.monotonicMs() + std::max(0.0, ms), 0,
                       std::make_shared<std::function<void()>>(std::move(fn))});
    return id;
}

TimerId Ticker::setInterval(double ms, std::function<void()> fn) {
    TimerId id = nextId_++;
    // The floor of 1 ms keeps the interval above 0, which is how runTimers() tells a repeating
    // timer from a one-shot.
    double interval = std::max(1.0, ms);
    timers_.push_back({id, clock_.monotonicMs() + interval, interval,
                       std::make_shared<std::function<void()>>(std::move(fn))});
    return id;
}

void Ticker::clearTimer(TimerId id) {
    // Only marks the entry, so a timer callback can clear any timer, its own included, while
    // runTimers() is going through the due ones.
    for (auto& t : timers_)
        if (t.id == id) t.id = 0;
}

bool Ticker::timerActive(TimerId id) const {
    return id &&
           std::any_of(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; });
}

void Ticker::setPhase(Phase phase, std::function<void()> fn) {
    switch (phase) {
        case Phase::Input:
            input_ = std::move(fn);
            break;
        case Phase::Network:
            network_ = std::move(fn);
            break;
        case Phase::Render:
            render_ = std::move(fn);
            break;
        default:
            break;  // the ticker's own phases cannot be replaced
    }
}

void Ticker::run(Phase phase) {
    if (observer_) observer_(phase);
    switch (phase) {
        case Phase::Input:
            if (input_) input_();
            break;
        case Phase::Timers:
            runTimers();
            break;
        case Phase::Network:
            if (network_) network_();
            break;
        case Phase::EnterFrame:
            runEnterFrame();
            break;
        case Phase::Timelines:
            stage_.advanceTimelines();
            break;
        case Phase::Render:
            if (render_) render_();
            break;
    }
}

void Ticker::tick() {
    stage_.beginTick();
    ++frames_;
    for (Phase p : {Phase::Input, Phase::Timers, Phase::Network, Phase::EnterFrame,
                    Phase::Timelines, Phase::Render})
        run(p);
    stage_.endTick();
}

void Ticker::idle() {
    stage_.beginTick();
    for (Phase p : {Phase::Input, Phase::Timers, Phase::Network}) run(p);
    stage_.endTick();
}

void Ticker::runTimers() {
    double now = clock_.monotonicMs();
    // Due timers in order of due time; timers set meanwhile wait for the next call.
    dueScratch_.clear();
    for (const Timer& t : timers_)
        if (t.id && t.due <= now) dueScratch_.emplace_back(t.due, t.id);
    std::sort(dueScratch_.begin(), dueScratch_.end());
    // A named copy of the id: clang before 16 cannot capture a structured binding.
    for (const auto& entry : dueScratch_) {
        const TimerId id = entry.second;
        auto it = std::find_if(timers_.begin(), timers_.end(),
                               [id](const Timer& t) { return t.id == id; });
        if (it == timers_.end()) continue;  // cleared by an earlier timer
        Fn fn = it->fn;
        if (it->interval > 0) {
            // Keep the cadence; after a long stall, fire once and go on from now.
            it->due += it->interval;
            if (it->due <= now) it->due = now + it->interval;
        } else {
            it->id = 0;
        }
        (*fn)();
    }
    std::erase_if(timers_, [](const Timer& t) { return t.id == 0; });
}

void Ticker::runEnterFrame() {
    ++enterDepth_;
    // Listeners added during the phase start on the next tick.
    size_t count = enter_.size();
    // Goes by index because a listener may add others and move the storage. The list cannot shrink
    // meanwhile: removal only marks entries while enterDepth_ is above 0.
    for (size_t i = 0; i < count; ++i) {
        if (enter_[i].id == 0) continue;
        Fn fn = enter_[i].fn;
        (*fn)();
    }
    if (--enterDepth_ == 0 && enterDirty_) {
        enterDirty_ = false;
        std::erase_if(enter_, [](const EnterFrame& e) { return e.id == 0; });
    }
}

bool Ticker::takeFrameIfDue(double nowMs) {
    if (fps_ <= 0) return false;
    double period = 1000.0 / fps_;
    // A negative time means no schedule yet, so the first check is due at once and sets the grid
    // for later frames.
    if (nextFrameAt_ < 0) nextFrameAt_ = nowMs;
    if (nowMs < nextFrameAt_) return false;
    // Steps from the slot, not from nowMs, so small delays do not add up. At 25 fps (40 ms), a
    // slot at 1000 taken at 1030 leads to 1040; taken at 1100 it would be 60 behind, so the next
    // slot is 1140.
    nextFrameAt_ += period;
    // More than a frame behind: drop the missed slots instead of racing to catch up.
    if (nowMs - nextFrameAt_ > period) nextFrameAt_ = nowMs + period;
    return true;
}

double Ticker::msUntilNextFrame(double nowMs) const {
    if (fps_ <= 0) return std::numeric_limits<double>::infinity();
    if (nextFrameAt_ < 0) return 0;
    return std::max(0.0, nextFrameAt_ - nowMs);
}

// `nowMs` has to come from the same monotonic clock that the due times were computed from.
double Ticker::msUntilNextTimer(double nowMs) const {
    double soonest = std::numeric_limits<double>::infinity();
    for (const Timer& t : timers_)
        if (t.id) soonest = std::min(soonest, std::max(0.0, t.due - nowMs));
    return soonest;
}

}  // namespace rt
