/*
 * Runs one reusable floating number: _set() shows it at full opacity, each play_loop() call fades
 * and lifts it, and _del() hides it until the next _set().
 */
#include "factory/NumEffect.hpp"

#include <charconv>
#include <stdexcept>

#include "runtime/DesignLibrary.hpp"
#include "runtime/TextField.hpp"

namespace {

std::shared_ptr<rt::Clip> buildOrThrow(const rt::DesignLibrary& design) {
    std::shared_ptr<rt::Clip> clip = design.build("NumEffect");
    if (!clip) throw std::runtime_error("symbol 'NumEffect' is missing");
    return clip;
}

}  // namespace

NumEffect::NumEffect(const rt::DesignLibrary& design)
    : mc_(buildOrThrow(design)), numText_(rt::requireChild<rt::TextField>(*mc_, "num_text")) {
    mc_->mouseEnabled = false;
    mc_->mouseChildren = false;
    numText_.mouseEnabled = false;
    mc_->x = PARK_X;
    mc_->visible = false;
}

void NumEffect::_set(double x, double y, int32_t num) {
    stat = 1;
    mc_->visible = true;
    mc_->alpha = 1;
    mc_->x = x;
    mc_->y = y;
    // Written into a buffer: a tap allocates nothing.
    char buf[16] = {'+'};
    // The longest int32_t takes 11 characters, so with the plus sign it fits the 16 bytes.
    auto result = std::to_chars(buf + 1, buf + sizeof buf, num);
    numText_.setText(std::string_view(buf, static_cast<size_t>(result.ptr - buf)));
}

void NumEffect::_del() {
    stat = 0;
    mc_->visible = false;
}

void NumEffect::play_loop() {
    if (stat == 0) return;
    mc_->alpha -= FADE_STEP;
    mc_->y -= RISE_STEP;
    // From 1, steps of 0.03 bring alpha to zero or below on the 34th call, 102 units above the
    // start.
    if (mc_->alpha <= 0) _del();
}
