/*
 * Turns each message into one printable line, prints it to stderr when its level is high enough,
 * and keeps it in a bounded deque. Escaping comes first, outside the lock, so counting, printing,
 * storing and searching all work on the same escaped text. One mutex guards the level, the kept
 * lines and the counts; it is not recursive, so a method holding it must not call another that
 * locks.
 */
#include "runtime/Log.hpp"

#include <cstdio>

namespace rt {

namespace {
constexpr char HEX[] = "0123456789abcdef";

void appendHex(std::string& out, unsigned char byte) {
    out += "\\x";
    out += HEX[byte >> 4];
    out += HEX[byte & 0xf];
}

// The length of the well-formed UTF-8 sequence at the start of `s` that is no control
// character; 0 when there is none.
size_t printableSequence(std::string_view s) {
    const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const auto tail = [&](size_t i, unsigned char low = 0x80, unsigned char high = 0xbf) {
        // The size test comes first, so a sequence cut off by the end of the text gives 0 without
        // reading past it.
        return i < s.size() && b(i) >= low && b(i) <= high;
    };
    // Read unchecked: `s` must hold at least one byte, which the loop in escapeForLog() ensures.
    unsigned char lead = b(0);
    if (lead >= 0x20 && lead < 0x7f) return 1;
    // C1 controls, U+0080 to U+009F, as a terminal may read them too.
    if (lead == 0xc2) return tail(1, 0xa0) ? 2 : 0;
    if (lead > 0xc2 && lead <= 0xdf) return tail(1) ? 2 : 0;
    // No overlong forms, no surrogates, nothing past U+10FFFF.
    if (lead == 0xe0) return tail(1, 0xa0) && tail(2) ? 3 : 0;
    if (lead == 0xed) return tail(1, 0x80, 0x9f) && tail(2) ? 3 : 0;
    if (lead > 0xe0 && lead <= 0xef) return tail(1) && tail(2) ? 3 : 0;
    if (lead == 0xf0) return tail(1, 0x90) && tail(2) && tail(3) ? 4 : 0;
    if (lead == 0xf4) return tail(1, 0x80, 0x8f) && tail(2) && tail(3) ? 4 : 0;
    if (lead > 0xf0 && lead < 0xf4) return tail(1) && tail(2) && tail(3) ? 4 : 0;
    return 0;
}

}  // namespace

std::string escapeForLog(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        if (size_t n = printableSequence(text); n > 0) {
            out.append(text.substr(0, n));
            text.remove_prefix(n);
            continue;
        }
        const unsigned char byte = static_cast<unsigned char>(text.front());
        if (byte == '\n')
            out += "\\n";
        else if (byte == '\r')
            out += "\\r";
        else if (byte == '\t')
            out += "\\t";
        else
            appendHex(out, byte);
        // Only one byte is consumed, so a broken sequence does not swallow what follows: E3 before
        // "A" gives \xe3 and then a plain A.
        text.remove_prefix(1);
    }
    return out;
}

namespace {

constexpr size_t MAX_COUNTED_LINES = 1024;

// 100 shrinks to 10 and then 1, so true; 120 stops at 12, so false.
bool isPowerOfTen(uint64_t n) {
    while (n >= 10 && n % 10 == 0) n /= 10;
    return n == 1;
}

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

void Log::write(LogLevel level, std::string_view text) {
    std::string line = escapeForLog(text);
    std::lock_guard lock(mutex_);
    // Off as the threshold silences stderr, since no other level reaches it; a line written at Off
    // is kept but not printed.
    if (level >= stderrLevel_ && level != LogLevel::Off) {
        uint64_t times = 1;
        // Lines below the threshold are not counted. Once the table is full, a new line leaves
        // `times` at 1 and is printed at each call.
        if (auto it = seen_.find(line); it != seen_.end())
            times = ++it->second;
        else if (seen_.size() < MAX_COUNTED_LINES)
            seen_.emplace(line, 1);
        if (times == 1)
            std::fprintf(stderr, "[%s] %s\n", levelName(level), line.c_str());
        else if (isPowerOfTen(times))
            std::fprintf(stderr, "[%s] %s (%llu times so far)\n", levelName(level), line.c_str(),
                         static_cast<unsigned long long>(times));
    }
    kept_.push_back(std::move(line));
    // Capped so that it never exceeds the lines kept: with keep_ 3, five writes leave 3 kept and 3
    // unread, and takeLines() starts within the deque.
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

// Matches against the escaped text, so a fragment with a raw line break finds nothing.
bool Log::contains(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    for (const auto& l : kept_)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace rt
