#pragma once
// Which clips of a stage step on a tick, and in what order.
//
// A tick steps the clips as the tree stands when its timelines begin: parents before
// children, back to front. Walking a tree of thousands of objects every tick to find the few
// clips that move costs more than the rest of the frame, so the walk is redone only after
// the tree changed, and a tick steps only the clips that can move (playing more than one
// frame, or not yet on their first). A clip of the last walk that starts to play is woken:
// it steps from then on, on this very tick when its turn in the order is still to come,
// exactly as if every clip of the walk had been stepped.

#include <cstdint>
#include <memory>
#include <vector>

namespace rt {

class Clip;
class Stage;

class ClipSchedule : public std::enable_shared_from_this<ClipSchedule> {
public:
    // Steps the stage's clips once (the stage's timelines phase).
    void advance(Stage& stage);
    // A clip of the last walk began to play.
    void wake(Clip& clip);
    // A clip of the last walk is being destroyed.
    void forget(Clip& clip);

private:
    struct Due {
        uint32_t order;  // place in the last walk
        Clip* clip;      // null once forgotten
    };
    void walk(Stage& stage);
    size_t placeOf(uint32_t order) const;

    bool walked_ = false;
    uint64_t walkEdits_ = 0;  // Container::treeEdits() at the last walk
    uint64_t round_ = 0;      // counts the walks; a clip carries the round that saw it
    std::vector<Due> due_;    // sorted by order
    size_t cursor_ = 0;       // the clip stepping now, while stepping_
    bool stepping_ = false;
};

}  // namespace rt
