#pragma once
// A container with a timeline, as a Flash MovieClip.
//
// Frames are numbered from 1. A playing clip on the stage moves one frame per tick and wraps
// from its last frame to frame 1. Entering a frame (by playing, gotoAndPlay, gotoAndStop,
// nextFrame or prevFrame) first applies the frame's look, then runs its frame script. A clip
// enters frame 1 on its first tick on the stage without moving, as a new Flash clip does, and
// runs frame 1's script then. A frame script that stops or moves the clip ends that step.
// Clips advance whether visible or not, but only while attached to a stage.

#include <functional>
#include <memory>

#include "Container.hpp"
#include "Timeline.hpp"

namespace rt {

class ClipSchedule;

class Clip : public Container {
public:
    // A clip of one frame, or of `frames` empty frames for a clip driven by code.
    explicit Clip(int32_t frames = 1);
    // A clip whose tracked children (indices of the timeline's tracks) are already added.
    Clip(std::shared_ptr<const Timeline> timeline,
         std::vector<std::weak_ptr<DisplayObject>> tracked);
    ~Clip() override;

    int32_t currentFrame() const { return frame_; }
    int32_t totalFrames() const { return timeline_ ? timeline_->totalFrames : frames_; }
    bool isPlaying() const { return playing_; }
    // Frame of a label of the design data, or 0.
    int32_t frameOfLabel(std::string_view label) const;

    void play() { setPlaying(true); }
    void stop() { playing_ = false; }
    // Out-of-range frames are clamped to 1 .. totalFrames. Going to the current frame
    // changes only the playing state.
    void gotoAndPlay(int32_t frame);
    void gotoAndStop(int32_t frame);
    void gotoAndPlay(std::string_view label) { gotoAndPlay(frameOfLabel(label)); }
    void gotoAndStop(std::string_view label) { gotoAndStop(frameOfLabel(label)); }
    // One frame forward (backward) and stop; stays at the last (first) frame.
    void nextFrame();
    void prevFrame();

    // One script per frame; a new one replaces the old, an empty function removes it.
    void addFrameScript(int32_t frame, std::function<void()> script);

    // Applies the current frame's look again (after tracked children were added).
    void refreshLook() { applyLook(); }

    // One step of the timeline; the stage calls it once per tick.
    void tick();

private:
    friend class ClipSchedule;
    void setPlaying(bool playing);
    void enterFrame(int32_t frame);
    void applyLook();
    // Whether a tick would change anything: its first frame still to show, or playing more
    // than one frame (a playing clip of one frame stays where it is).
    bool canMove() const { return !entered_ || (playing_ && totalFrames() > 1); }

    std::shared_ptr<const Timeline> timeline_;
    // A tracked child and whether it still lives: its look is set through the plain pointer
    // while the handle has not expired, without taking a share each frame (two atomics).
    struct Tracked {
        std::weak_ptr<DisplayObject> life;
        DisplayObject* object;
    };
    std::vector<Tracked> tracked_;
    std::vector<std::shared_ptr<std::function<void()>>> scripts_;  // index frame - 1
    int32_t frames_ = 1;
    int32_t frame_ = 1;
    bool playing_ = true;
    bool entered_ = false;
    int scriptDepth_ = 0;
    // The stage's schedule that last walked over this clip, the walk and the place in it, and
    // whether the clip waits there for its steps.
    std::weak_ptr<ClipSchedule> schedule_;
    uint64_t scheduleRound_ = 0;
    uint32_t scheduleOrder_ = 0;
    bool scheduled_ = false;
};

}  // namespace rt
