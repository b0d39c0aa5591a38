#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AllocCounter.hpp"
#include "runtime/Bitmap.hpp"
#include "runtime/Stage.hpp"

using namespace rt;

namespace {

std::shared_ptr<RectShape> box(const char* name, double x, double y, double w = 100,
                               double h = 100) {
    auto r = std::make_shared<RectShape>(w, h, Color{});
    r->name = name;
    r->x = x;
    r->y = y;
    return r;
}

std::shared_ptr<Container> group(const char* name, double x = 0, double y = 0) {
    auto c = std::make_shared<Container>();
    c->name = name;
    c->x = x;
    c->y = y;
    return c;
}

// Records "<type>:<currentTarget>" for every listener that runs.
struct Recorder {
    std::vector<std::string> seen;
    void listen(DisplayObject& obj, TouchType type, const char* tag) {
        obj.on(type, [this, tag](TouchEvent& e) {
            seen.push_back(std::string(tag) + ":" + e.currentTarget->name + "<" + e.target->name);
        });
    }
};

class TouchDispatch : public ::testing::Test {
protected:
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    Recorder rec;
};

}  // namespace

TEST_F(TouchDispatch, TargetsTopMostAndBubblesToTheStage) {
    auto screen = stage->addChild(group("screen"));
    auto under = screen->addChild(box("under", 0, 0));
    auto panel = screen->addChild(group("panel", 50, 50));
    auto button = panel->addChild(box("button", 0, 0));
    for (DisplayObject* o : std::vector<DisplayObject*>{stage.get(), screen, under, panel, button})
        rec.listen(*o, TouchType::Down, "down");

    stage->pointerDown({60, 60});
    EXPECT_EQ(rec.seen, (std::vector<std::string>{"down:button<button", "down:panel<button",
                                                  "down:screen<button", "down:stage<button"}));
    rec.seen.clear();
    stage->pointerDown({10, 10});  // only the lower box is there
    EXPECT_EQ(rec.seen.front(), "down:under<under");
    rec.seen.clear();
    stage->pointerDown({500, 500});  // nothing: the stage itself
    EXPECT_EQ(rec.seen, (std::vector<std::string>{"down:stage<stage"}));
}

TEST_F(TouchDispatch, HitTestFollowsVisibilityMouseEnabledAndMouseChildren) {
    auto below = stage->addChild(box("below", 0, 0));
    auto hidden = stage->addChild(box("hidden", 0, 0));
    hidden->visible = false;
    EXPECT_EQ(stage->hitTest({10, 10}), below);

    auto glass = stage->addChild(box("glass", 0, 0));
    glass->mouseEnabled = false;  // touches pass through to what lies below
    EXPECT_EQ(stage->hitTest({10, 10}), below);

    auto button = stage->addChild(group("button"));
    auto face = button->addChild(box("face", 0, 0, 50, 50));
    EXPECT_EQ(stage->hitTest({10, 10}), face);
    button->mouseChildren = false;  // the container takes the hit for its children
    EXPECT_EQ(stage->hitTest({10, 10}), button);
    button->mouseEnabled = false;  // and with neither, nothing of it is a target
    EXPECT_EQ(stage->hitTest({10, 10}), below);
    EXPECT_EQ(stage->hitTest({75, 75}), below);  // outside the face, inside the lower box
}

TEST_F(TouchDispatch, HitTestUsesTheFullTransform) {
    auto holder = stage->addChild(group("holder", 200, 200));
    holder->scaleX = holder->scaleY = 2;
    auto rotated = holder->addChild(box("rotated", 0, 0, 50, 10));
    rotated->rotation = 90;  // now covers x in [180, 200], y in [200, 300] on the stage
    EXPECT_EQ(stage->hitTest({190, 290}), rotated);
    EXPECT_EQ(stage->hitTest({210, 210}), stage.get());
    holder->scaleX = 0;  // a degenerate transform has no area
    EXPECT_EQ(stage->hitTest({190, 290}), stage.get());
}

TEST_F(TouchDispatch, TouchUpGoesToWhatLiesUnderTheReleasePoint) {
    auto a = stage->addChild(box("a", 0, 0));
    auto b = stage->addChild(box("b", 200, 0));
    rec.listen(*a, TouchType::Up, "up");
    rec.listen(*b, TouchType::Up, "up");
    stage->pointerDown({10, 10});
    stage->pointerUp({210, 10});
    EXPECT_EQ(rec.seen, (std::vector<std::string>{"up:b<b"}));
}

TEST_F(TouchDispatch, RollOverAndOutOnEnteringLeavingAndLeavingTheWindow) {
    auto panel = stage->addChild(group("panel"));
    auto a = panel->addChild(box("a", 0, 0));
    auto b = panel->addChild(box("b", 200, 0));
    for (DisplayObject* o : std::vector<DisplayObject*>{panel, a, b}) {
        rec.listen(*o, TouchType::Over, "over");
        rec.listen(*o, TouchType::Out, "out");
    }
    stage->pointerMove({10, 10});
    EXPECT_EQ(rec.seen, (std::vector<std::string>{"over:panel<panel", "over:a<a"}));
    rec.seen.clear();
    stage->pointerMove({210, 10});  // from a to b: the panel is not left
    EXPECT_EQ(rec.seen, (std::vector<std::string>{"out:a<a", "over:b<b"}));
    rec.seen.clear();
    stage->pointerMove({400, 400});  // onto the bare stage
    EXPECT_EQ(rec.seen, (std::vector<std::string>{"out:b<b", "out:panel<panel"}));
    rec.seen.clear();
    stage->pointerMove({10, 12});
    rec.seen.clear();
    double outY = 0;
    a->on(TouchType::Out, [&](TouchEvent& e) { outY = e.stageY; });
    stage->pointerLeave();
    EXPECT_EQ(rec.seen, (std::vector<std::string>{"out:a<a", "out:panel<panel"}));
    EXPECT_EQ(outY, 12);
    EXPECT_FALSE(stage->pointerInside());
}

TEST_F(TouchDispatch, WheelTargetsAndBubblesWithItsStepAndLeavesTheHoverAlone) {
    auto panel = stage->addChild(group("panel"));
    auto a = panel->addChild(box("a", 0, 0));
    panel->addChild(box("b", 200, 0));
    for (DisplayObject* o : std::vector<DisplayObject*>{stage.get(), panel, a}) {
        rec.listen(*o, TouchType::Wheel, "wheel");
        rec.listen(*o, TouchType::Over, "over");
        rec.listen(*o, TouchType::Out, "out");
    }
    std::vector<double> steps;
    panel->on(TouchType::Wheel, [&](TouchEvent& e) { steps.push_back(e.wheelY); });
    stage->pointerWheel({10, 10}, 48);
    stage->pointerWheel({210, 10}, -2.5);
    EXPECT_EQ(rec.seen, (std::vector<std::string>{"wheel:a<a", "wheel:panel<a", "wheel:stage<a",
                                                  "wheel:panel<b", "wheel:stage<b"}));
    EXPECT_EQ(steps, (std::vector<double>{48, -2.5}));
    EXPECT_FALSE(stage->pointerInside());
}

TEST_F(TouchDispatch, ListenerRemovedDuringDispatchIsNotCalled) {
    auto parent = stage->addChild(group("parent"));
    auto child = parent->addChild(box("child", 0, 0));
    ListenerToken second, onParent;
    int calls = 0;
    child->on(TouchType::Down, [&](TouchEvent&) {
        ++calls;
        child->off(second);
        parent->off(onParent);
    });
    second =
        child->on(TouchType::Down, [&](TouchEvent&) { ADD_FAILURE() << "removed listener ran"; });
    onParent =
        parent->on(TouchType::Down, [&](TouchEvent&) { ADD_FAILURE() << "removed listener ran"; });
    // A listener added during the dispatch waits for the next event.
    int late = 0;
    child->on(TouchType::Down,
              [&](TouchEvent&) { child->on(TouchType::Down, [&](TouchEvent&) { ++late; }); });
    stage->pointerDown({10, 10});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(late, 0);
    stage->pointerDown({10, 10});
    EXPECT_EQ(late, 1);
}

TEST_F(TouchDispatch, ListenerMayRemoveItselfWhileRunning) {
    auto a = stage->addChild(box("a", 0, 0));
    std::string captured = "kept alive while running";
    ListenerToken self;
    std::string seen;
    self = a->on(TouchType::Down, [&, captured](TouchEvent&) {
        a->off(self);
        seen = captured;  // uses the closure after removing itself
    });
    stage->pointerDown({10, 10});
    stage->pointerDown({10, 10});
    EXPECT_EQ(seen, captured);
    EXPECT_FALSE(a->hasListeners(TouchType::Down));
}

TEST_F(TouchDispatch, SubtreeRemovedInItsOwnHandlerIsDetachedAtOnceAndDestroyedAfter) {
    std::weak_ptr<DisplayObject> weakScreen;
    {
        auto screen = group("screen");
        weakScreen = screen;
        stage->addChild(std::move(screen));
    }
    auto* screen = static_cast<Container*>(weakScreen.lock().get());
    auto menu = screen->addChild(group("menu"));
    auto button = menu->addChild(box("button", 0, 0));
    bool aliveInHandler = false;
    button->on(TouchType::Down, [&](TouchEvent&) {
        stage->removeChild(screen);  // a screen switch from a menu button
        aliveInHandler = !weakScreen.expired() && button->stage() == nullptr;
    });
    rec.listen(*menu, TouchType::Down, "down");
    rec.listen(*screen, TouchType::Down, "down");
    rec.listen(*stage, TouchType::Down, "down");

    stage->pointerDown({10, 10});
    EXPECT_TRUE(aliveInHandler);
    // The detached parents heard nothing more; the stage still got the bubbled event.
    EXPECT_EQ(rec.seen, (std::vector<std::string>{"down:stage<button"}));
    EXPECT_TRUE(weakScreen.expired());
}

// A list of 300 units whose rows scroll under a 100-unit window, with a button below it.
TEST_F(TouchDispatch, ClippedContainerIsHitOnlyInsideItsClip) {
    stage->addChild(box("below", 0, 0, 640, 960));
    auto window = stage->addChild(group("window", 100, 100));
    window->setClipRect(Rect{0, 0, 200, 100});
    auto list = window->addChild(group("list", 0, -50));
    list->addChild(box("row1", 0, 0, 200, 100));
    list->addChild(box("row2", 0, 100, 200, 100));
    list->addChild(box("row3", 0, 200, 200, 100));
    auto sealed = stage->addChild(group("sealed", 400, 100));
    sealed->mouseChildren = false;
    sealed->setClipRect(Rect{0, 0, 50, 50});
    sealed->addChild(box("face", 0, 0, 100, 100));
    auto zoomed = stage->addChild(group("zoomed", 400, 400));
    zoomed->scaleX = zoomed->scaleY = 2;
    zoomed->setClipRect(Rect{0, 0, 10, 10});  // in its own units: 20 x 20 on the stage
    zoomed->addChild(box("zoomedFace", 0, 0, 100, 100));
    auto outer = stage->addChild(group("outer", 0, 600));
    outer->setClipRect(Rect{0, 0, 100, 100});
    auto inner = outer->addChild(group("inner", 50, 0));
    inner->setClipRect(Rect{0, 0, 100, 200});  // reaches past the outer clip: cut by both
    inner->addChild(box("deep", 0, 0, 100, 200));

    struct Case {
        Point p;
        const char* expected;
    } cases[] = {
        // row1 shows its lower half, row2 its upper half; the rest lies outside the clip
        {{150, 110}, "row1"},
        {{150, 160}, "row2"},
        {{150, 90}, "below"},
        {{150, 210}, "below"},
        {{150, 299}, "below"},
        // a sealed button is hit inside its clip, not beside it where its face still lies
        {{410, 110}, "sealed"},
        {{460, 110}, "below"},
        {{415, 415}, "zoomedFace"},
        {{425, 415}, "below"},
        // inside both nested clips, then inside the inner one only
        {{60, 610}, "deep"},
        {{120, 610}, "below"},
        {{60, 710}, "below"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stage->hitTest(c.p)->name, c.expected) << c.p.x << "," << c.p.y;

    // Without its clip the list is hit wherever its rows lie.
    window->setClipRect(std::nullopt);
    EXPECT_EQ(stage->hitTest({150, 90})->name, "row1");
    EXPECT_EQ(stage->hitTest({150, 299})->name, "row3");
}

TEST_F(TouchDispatch, StageClipLeavesTouchesOutsideItToTheStage) {
    stage->setViewport(1600, 900);  // far wider than the stage
    auto wide = stage->addChild(box("wide", -600, 0, 1840, 960));
    stage->setClipRect(Rect{-100, 0, 840, 960});
    rec.listen(*wide, TouchType::Down, "down");
    rec.listen(*stage, TouchType::Down, "down");
    stage->pointerDown({-300, 500});
    stage->pointerDown({-50, 500});
    EXPECT_EQ(rec.seen,
              (std::vector<std::string>{"down:stage<stage", "down:wide<wide", "down:stage<wide"}));
}

// Real input arrives inside a tick (the event pump runs in it), and a handler may inject more
// input: each level keeps its own path, and none of it allocates once the paths have grown.
TEST_F(TouchDispatch, InputInsideATickAndNestedInputKeepTheirPathsWithoutAllocating) {
    auto outer = stage->addChild(group("outer"));
    auto button = outer->addChild(box("button", 0, 0));
    auto other = stage->addChild(group("other", 300, 0));
    auto inner = other->addChild(box("inner", 0, 0));
    int outerDowns = 0, innerMoves = 0, otherMoves = 0;
    button->on(TouchType::Down, [&](TouchEvent&) { stage->pointerMove({310, 10}); });
    outer->on(TouchType::Down, [&](TouchEvent& e) {
        // Still bubbling the outer event through its own path after the nested one.
        EXPECT_EQ(e.target, button);
        ++outerDowns;
    });
    inner->on(TouchType::Move, [&](TouchEvent&) { ++innerMoves; });
    other->on(TouchType::Move, [&](TouchEvent&) { ++otherMoves; });
    auto round = [&] {
        stage->pointerDown({10, 10});
        stage->pointerMove({20, 20});
        stage->pointerUp({20, 20});
    };
    stage->beginTick();
    round();
    const uint64_t before = testsupport::threadAllocationCount();
    for (int i = 0; i < 10; ++i) round();
    const uint64_t allocations = testsupport::threadAllocationCount() - before;
    stage->endTick();
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(outerDowns, 11);
    EXPECT_EQ(innerMoves, 11);
    EXPECT_EQ(otherMoves, 11);
}
