/*
 * Stores a text and bumps the revision only when its bytes differ.
 */
#include "runtime/TextField.hpp"

namespace rt {

void TextField::setText(std::string_view text) {
    if (text == text_) return;
    text_.assign(text.data(), text.size());
    ++revision_;
}

}  // namespace rt
