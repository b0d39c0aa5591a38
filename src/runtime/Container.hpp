#pragma once
// A display object with ordered children, drawn first to last (the last on top).

#include <atomic>
#include <cstdint>
#include <optional>
#include <type_traits>

#include "DisplayObject.hpp"

namespace rt {

class Container : public DisplayObject {
public:
    Container() : DisplayObject(Kind::Container) {}
    ~Container() override;

    // False: the children are never targets; a hit on any of them targets this container.
    bool mouseChildren = true;

    // Children are drawn, and hit, only inside this rectangle of the container's own space
    // (nullopt: no clip). Clips nest: a child of a clipped container is cut by both. A turned
    // container clips to the upright bounds of its turned rectangle.
    void setClipRect(std::optional<Rect> clip) { clip_ = clip; }
    const std::optional<Rect>& clipRect() const { return clip_; }
    // Whether a point of the container's own space lies inside its clip (always without one).
    bool insideClip(Point local) const { return !clip_ || clip_->contains(local); }

    // Adds on top, moving the child from any former parent. Returns the child.
    template <class T>
    T* addChild(std::shared_ptr<T> child) {
        static_assert(std::is_base_of_v<DisplayObject, T>);
        T* raw = child.get();
        insertChild(std::move(child), children_.size());
        return raw;
    }
    template <class T>
    T* addChildAt(std::shared_ptr<T> child, size_t index) {
        T* raw = child.get();
        insertChild(std::move(child), index);
        return raw;
    }
    // Detaches the child. When this container is on a stage the child is kept alive until
    // the stage's current dispatch or tick has ended. Returns the child (or null).
    DisplayPtr removeChild(DisplayObject* child);
    void removeChildren();
    // Moves a child to the top of the drawing order.
    void raiseToTop(DisplayObject* child);
    void setChildIndex(DisplayObject* child, size_t index);
    bool contains(const DisplayObject* obj) const;

    size_t numChildren() const { return children_.size(); }
    DisplayObject* childAt(size_t i) const {
        return i < children_.size() ? children_[i].get() : nullptr;
    }
    const std::vector<DisplayPtr>& children() const { return children_; }
    long childIndex(const DisplayObject* child) const;

    // First direct child with that instance name.
    DisplayObject* getChildByName(std::string_view childName) const;
    // A dotted path of instance names ("_in.money_text"); null when any step is missing.
    DisplayObject* find(std::string_view path) const;
    template <class T>
    T* find(std::string_view path) const {
        return dynamic_cast<T*>(find(path));
    }

    Rect localBounds() const override;

    // Counts every change of any container's children (added, removed, reordered), so that
    // what is derived from a tree's shape knows when to derive it again.
    static uint64_t treeEdits() { return treeEdits_.load(std::memory_order_relaxed); }

protected:
    explicit Container(Kind kind) : DisplayObject(kind) {}

private:
    static void edited() { treeEdits_.fetch_add(1, std::memory_order_relaxed); }
    void insertChild(DisplayPtr child, size_t index);
    static std::atomic<uint64_t> treeEdits_;
    std::vector<DisplayPtr> children_;
    std::optional<Rect> clip_;
};

}  // namespace rt
