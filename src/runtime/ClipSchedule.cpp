#include "runtime/ClipSchedule.hpp"

#include <algorithm>

#include "runtime/Clip.hpp"
#include "runtime/Stage.hpp"

namespace rt {

void ClipSchedule::advance(Stage& stage) {
    if (!walked_ || Container::treeEdits() != walkEdits_) walk(stage);
    stepping_ = true;
    for (cursor_ = 0; cursor_ < due_.size(); ++cursor_) {
        Clip* clip = due_[cursor_].clip;
        if (!clip) continue;
        // A script of this tick changed the tree: what it took off the stage no longer steps.
        if (Container::treeEdits() != walkEdits_ && clip->stage() != &stage) continue;
        // Held: its own script may drop the last owner.
        DisplayPtr keep = clip->shared_from_this();
        clip->tick();
    }
    stepping_ = false;
    // What came to rest waits to be woken; what died is gone.
    std::erase_if(due_, [](const Due& d) {
        if (!d.clip) return true;
        if (d.clip->canMove()) return false;
        d.clip->scheduled_ = false;
        return true;
    });
}

void ClipSchedule::walk(Stage& stage) {
    walked_ = true;
    walkEdits_ = Container::treeEdits();
    ++round_;
    due_.clear();
    std::weak_ptr<ClipSchedule> self = weak_from_this();
    uint32_t order = 0;
    auto visit = [&](auto& visitChildren, const Container& c) -> void {
        for (const auto& child : c.children()) {
            if (!child->isContainer()) continue;
            if (child->kind() == DisplayObject::Kind::Clip) {
                auto& clip = static_cast<Clip&>(*child);
                // Compared by owner: assigning the same schedule again would cost two atomics.
                if (clip.schedule_.owner_before(self) || self.owner_before(clip.schedule_))
                    clip.schedule_ = self;
                clip.scheduleRound_ = round_;
                clip.scheduleOrder_ = order;
                clip.scheduled_ = clip.canMove();
                if (clip.scheduled_) due_.push_back({order, &clip});
                ++order;
            }
            visitChildren(visitChildren, static_cast<const Container&>(*child));
        }
    };
    visit(visit, stage);
}

size_t ClipSchedule::placeOf(uint32_t order) const {
    auto it = std::lower_bound(due_.begin(), due_.end(), order,
                               [](const Due& d, uint32_t o) { return d.order < o; });
    return static_cast<size_t>(it - due_.begin());
}

void ClipSchedule::wake(Clip& clip) {
    if (clip.scheduleRound_ != round_ || clip.scheduled_ || !clip.canMove()) return;
    clip.scheduled_ = true;
    size_t at = placeOf(clip.scheduleOrder_);
    due_.insert(due_.begin() + static_cast<long>(at), {clip.scheduleOrder_, &clip});
    // A clip before the one stepping now has had its turn this tick; the cursor stays on the
    // one stepping. A clip after it steps when its turn comes.
    if (stepping_ && at <= cursor_) ++cursor_;
}

void ClipSchedule::forget(Clip& clip) {
    if (clip.scheduleRound_ != round_) return;
    size_t at = placeOf(clip.scheduleOrder_);
    if (at < due_.size() && due_[at].clip == &clip) due_[at].clip = nullptr;
}

}  // namespace rt
