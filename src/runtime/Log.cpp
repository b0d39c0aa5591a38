#include "runtime/Log.hpp"

#include <cstdio>

namespace rt {

namespace {
const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warn:
            return "warn";
        case LogLevel::Error:
            return "error";
        case LogLevel::Off:
            break;
    }
    return "";
}
}  // namespace

Log::Log(LogLevel stderrLevel, size_t keep) : stderrLevel_(stderrLevel), keep_(keep ? keep : 1) {}

void Log::write(LogLevel level, std::string_view line) {
    std::lock_guard lock(mutex_);
    if (level >= stderrLevel_ && level != LogLevel::Off)
        std::fprintf(stderr, "[%s] %.*s\n", levelName(level), static_cast<int>(line.size()),
                     line.data());
    kept_.emplace_back(line);
    if (unread_ < keep_) ++unread_;
    while (kept_.size() > keep_) kept_.pop_front();
}

void Log::setStderrLevel(LogLevel level) {
    std::lock_guard lock(mutex_);
    stderrLevel_ = level;
}

std::vector<std::string> Log::takeLines() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out(kept_.end() - static_cast<long>(unread_), kept_.end());
    unread_ = 0;
    return out;
}

std::vector<std::string> Log::lines() const {
    std::lock_guard lock(mutex_);
    return {kept_.begin(), kept_.end()};
}

bool Log::contains(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    for (const auto& l : kept_)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace rt
