#pragma once
// Logs a sound name nobody can play, once per name, so a typo shows without flooding the
// log from a sound played every frame.

#include <set>
#include <string>
#include <string_view>

#include "runtime/Log.hpp"

namespace rt {

class UnknownSoundLog {
public:
    explicit UnknownSoundLog(Log& log) : log_(log) {}
    void report(std::string_view name);

private:
    Log& log_;
    std::set<std::string, std::less<>> reported_;
};

}  // namespace rt
