#pragma once
// The debug log: one facility for the whole program. Lines go to stderr at or above the
// chosen level and are all kept in memory (the newest few thousand) for the automation
// driver. Safe to call from any thread. A line that comes again and again (a retry that keeps
// failing) goes to stderr the first time, then with its count at the 10th, 100th, ... time;
// the kept lines have every one. Every line passes through escapeForLog(), so what
// came from outside (a setting, a flag, a path, a page) can neither start a line of its own
// nor send a terminal its control sequences.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rt {

// `text` as one printable line: control characters (C0, DEL, C1), NUL and bytes that are not
// UTF-8 become \n, \r, \t or \xNN; everything else, Japanese included, is kept. Text that
// went through it once comes back unchanged, so a caller that escapes before handing a line
// to the log, or that writes to stderr itself, may use it freely.
std::string escapeForLog(std::string_view text);

enum class LogLevel : int { Debug = 0, Info = 1, Warn = 2, Error = 3, Off = 4 };

class Log {
public:
    explicit Log(LogLevel stderrLevel = LogLevel::Info, size_t keep = 4000);

    void write(LogLevel level, std::string_view line);
    void debug(std::string_view line) { write(LogLevel::Debug, line); }
    void info(std::string_view line) { write(LogLevel::Info, line); }
    void warn(std::string_view line) { write(LogLevel::Warn, line); }
    void error(std::string_view line) { write(LogLevel::Error, line); }

    void setStderrLevel(LogLevel level);
    // Lines received since the last call.
    std::vector<std::string> takeLines();
    // Every kept line, without consuming them.
    std::vector<std::string> lines() const;
    bool contains(std::string_view fragment) const;

private:
    mutable std::mutex mutex_;
    LogLevel stderrLevel_;
    size_t keep_;
    std::deque<std::string> kept_;
    size_t unread_ = 0;
    // How often each line has come; bounded, past it new lines are not counted.
    std::unordered_map<std::string, uint64_t> seen_;
};

}  // namespace rt
