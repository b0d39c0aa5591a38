/*
 * Collects the sizes, outlines and texts of styles into one queue, text by text or from a whole
 * subtree, until take() empties it.
 */
#include "runtime/TextPrep.hpp"

#include "runtime/Container.hpp"
#include "runtime/TextField.hpp"

namespace rt {

void TextPrep::add(const TextStyle& style, std::string_view text) {
    if (text.empty()) return;
    requests_.push_back({style.size, style.outline, std::string(text)});
}

void TextPrep::addTree(const DisplayObject& root) {
    if (root.kind() == DisplayObject::Kind::Text) {
        const auto& field = static_cast<const TextField&>(root);
        if (field.style()) add(*field.style(), field.text());
        return;
    }
    if (!root.isContainer()) return;
    for (const DisplayPtr& child : static_cast<const Container&>(root).children()) addTree(*child);
}

std::vector<TextPrep::Request> TextPrep::take() {
    std::vector<Request> out;
    // The swap hands over the queue's storage without copying a string and leaves requests_ empty
    // for the next round.
    out.swap(requests_);
    return out;
}

}  // namespace rt
