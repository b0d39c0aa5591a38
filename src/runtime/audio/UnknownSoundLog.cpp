/*
 * Remembers reported names; looking them up by view spares repeats a string copy.
 */
#include "runtime/audio/UnknownSoundLog.hpp"

namespace rt {

void UnknownSoundLog::report(std::string_view name) {
    if (reported_.contains(name)) return;
    reported_.emplace(name);
    log_.warn("audio: unknown sound \"" + std::string(name) + "\"");
}

}  // namespace rt
