#include "runtime/Lifecycle.hpp"

#include <algorithm>

namespace rt {

ListenerToken Lifecycle::on(Kind kind, std::function<void()> fn) {
    uint64_t id = nextId_++;
    listeners_.push_back({id, kind, std::move(fn)});
    return {id};
}

void Lifecycle::off(ListenerToken token) {
    std::erase_if(listeners_, [&](const Listener& l) { return l.id == token.id; });
}

void Lifecycle::emit(Kind kind) {
    // A copy: listeners may add or remove listeners; a removed one is not called.
    auto snapshot = listeners_;
    for (const auto& l : snapshot) {
        if (l.kind != kind) continue;
        bool live = std::any_of(listeners_.begin(), listeners_.end(),
                                [&](const Listener& x) { return x.id == l.id; });
        if (live) l.fn();
    }
}

void Lifecycle::keepAwake(bool on) {
    awake_ = on;
    if (keepAwakeHook) keepAwakeHook(on);
}

}  // namespace rt
