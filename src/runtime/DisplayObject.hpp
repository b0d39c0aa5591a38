#pragma once
// The display tree, modelled on the Flash display list.
//
// Objects are owned by shared_ptr: a Container owns its children, the game keeps plain
// pointers or its own shared_ptr. A subtree removed while the stage dispatches an event or
// runs a tick is detached at once (no further event or frame reaches it) and destroyed only
// after the dispatch or tick, so a handler can remove its own screen safely.
//
// Hit area: an object is hit when the point lies inside its own content rectangle (the image,
// the text box or the filled rectangle), transformed by the object's full matrix, and inside
// the clip rectangle of every container above it. Transparent pixels of an image count as
// part of it.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Events.hpp"
#include "Geometry.hpp"

namespace rt {

class Container;
class Stage;

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
public:
    enum class Kind : uint8_t { Container, Clip, Bitmap, Text, Rect, Stage };

    explicit DisplayObject(Kind kind) : kind_(kind) {}
    virtual ~DisplayObject();
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    // Instance name, used to find children ("_in", "money_text") and by automation paths.
    std::string name;
    double x = 0;
    double y = 0;
    double scaleX = 1;
    double scaleY = 1;
    // Degrees, clockwise on screen.
    double rotation = 0;
    double alpha = 1;
    bool visible = true;
    // Multiplies the colour of everything drawn by this object and its children.
    Color colorMul{1, 1, 1, 1};
    // False: never the target of a touch (touches pass to what lies below).
    bool mouseEnabled = true;

    Kind kind() const { return kind_; }
    bool isContainer() const {
        return kind_ == Kind::Container || kind_ == Kind::Clip || kind_ == Kind::Stage;
    }
    Container* parent() const { return parent_; }
    // The stage this object is attached to, or null when it is not on the display list.
    Stage* stage() const;
    // Visible itself and through every parent.
    bool visibleInTree() const;

    Affine localMatrix() const { return Affine::compose(x, y, scaleX, scaleY, rotation); }
    // From this object's space to the stage's (or to the root of a detached tree).
    Affine globalMatrix() const;
    Point localToGlobal(Point p) const { return globalMatrix().apply(p); }
    Point globalToLocal(Point p) const;

    // The rectangle of this object's own content in its own space; empty for containers.
    virtual Rect contentRect() const { return {}; }
    // Bounds of the content of this object and its visible children, in this object's space.
    virtual Rect localBounds() const { return contentRect(); }
    // Bounds in the stage's space (axis-aligned).
    Rect stageBounds() const { return globalMatrix().mapRect(localBounds()); }

    ListenerToken on(TouchType type, TouchListener fn);
    // Removes a listener; safe during a dispatch (it is not called afterwards).
    void off(ListenerToken token);
    void removeAllListeners();
    bool hasListeners(TouchType type) const;

    // Runs this object's listeners of the event's type. Used by the stage's dispatch.
    void dispatchHere(TouchEvent& event);

private:
    friend class Container;
    struct Listener {
        uint64_t id;
        TouchType type;
        TouchListener fn;
    };
    Kind kind_;
    Container* parent_ = nullptr;
    std::vector<Listener> listeners_;
    std::vector<Listener> pending_;  // added during a dispatch
    int dispatchDepth_ = 0;
    bool listenersDirty_ = false;
};

using DisplayPtr = std::shared_ptr<DisplayObject>;

}  // namespace rt
