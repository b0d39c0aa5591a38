/*
 * Collects texts and images to be prepared before they are drawn. Requests are queued one by one
 * or gathered from a whole subtree. The take calls then hand each queue over and leave it empty.
 */
#include "runtime/DrawAhead.hpp"

#include "runtime/Bitmap.hpp"
#include "runtime/Container.hpp"
#include "runtime/TextField.hpp"

namespace rt {

namespace {

template <class Leaf>
void forEachLeaf(const DisplayObject& obj, const Leaf& leaf) {
    if (!obj.isContainer()) {
        leaf(obj);
        return;
    }
    // Visibility is not checked on the way down, so children of a hidden container are collected
    // too.
    for (const DisplayPtr& child : static_cast<const Container&>(obj).children())
        forEachLeaf(*child, leaf);
}

}  // namespace

void DrawAhead::addText(const TextStyle& style, std::string_view text) {
    if (text.empty()) return;
    // The string is copied, so the field may change its text before the request is taken.
    texts_.push_back({style.size, style.outline, std::string(text)});
}

void DrawAhead::addTexts(const DisplayObject& root) {
    forEachLeaf(root, [this](const DisplayObject& obj) {
        if (obj.kind() != DisplayObject::Kind::Text) return;
        const auto& field = static_cast<const TextField&>(obj);
        // Size and outline come from the style, so a field without one is skipped.
        if (field.style()) addText(*field.style(), field.text());
    });
}

void DrawAhead::addImage(const ImageInfo& image) {
    images_.push_back(&image);
}

void DrawAhead::addImages(const DisplayObject& root) {
    forEachLeaf(root, [this](const DisplayObject& obj) {
        if (obj.kind() != DisplayObject::Kind::Bitmap) return;
        if (const ImageInfo* image = static_cast<const Bitmap&>(obj).image()) addImage(*image);
    });
}

std::vector<DrawAhead::Text> DrawAhead::takeTexts() {
    std::vector<Text> out;
    out.swap(texts_);
    return out;
}

std::vector<const ImageInfo*> DrawAhead::takeImages() {
    std::vector<const ImageInfo*> out;
    out.swap(images_);
    return out;
}

}  // namespace rt
