/*
 * Turns each request into one JSON line and hands it to the streams and to a bounded in-memory
 * queue. record() does this under one mutex, which also guards the stream list and the counter;
 * lineOf() touches no shared state and shortens device tokens on the way.
 */
#include "RequestLog.hpp"

#include <chrono>
#include <nlohmann/json.hpp>

namespace portal {

namespace {

constexpr size_t TOKEN_SHOWN = 6;
// The query keys that carry a device token.
constexpr std::string_view TOKEN_KEYS[] = {"registration_id"};

bool isTokenKey(std::string_view key) {
    for (std::string_view k : TOKEN_KEYS)
        if (k == key) return true;
    return false;
}

}  // namespace

// Ten characters "abcdefghij" show as "abcdef…(10)"; six or fewer show only their length, or the
// whole token would be visible.
std::string maskToken(std::string_view token) {
    if (token.size() <= TOKEN_SHOWN) return "…(" + std::to_string(token.size()) + ")";
    return std::string(token.substr(0, TOKEN_SHOWN)) + "…(" + std::to_string(token.size()) + ")";
}

void RequestLog::addStream(std::ostream& out) {
    std::lock_guard lock(mutex_);
    // Only the pointer is kept, so the stream must outlive the last record().
    streams_.push_back(&out);
}

std::string RequestLog::lineOf(const LoggedRequest& r, uint64_t seq, int64_t timeMs) {
    nlohmann::ordered_json query = nlohmann::ordered_json::object();
    for (const auto& [key, value] : r.query) {
        std::string shown = isTokenKey(key) ? maskToken(value) : value;
        // A key given twice is kept as the list of its values.
        if (!query.contains(key)) {
            query[key] = shown;
        } else {
            // The first repeat turns the string into a list: a=1&a=2 becomes ["1","2"].
            if (!query[key].is_array()) query[key] = nlohmann::ordered_json::array({query[key]});
            query[key].push_back(shown);
        }
    }
    nlohmann::ordered_json line = {
        {"seq", seq},
        {"time_ms", timeMs},
        {"method", r.method},
        {"path", r.path},
        {"query", query},
        {"status", r.status ? nlohmann::ordered_json(*r.status) : nlohmann::ordered_json()},
        {"fault", faultName(r.fault)},
        {"remote", r.remote},
    };
    if (r.control) line["control"] = true;
    // Paths and values come from outside; replace what is not UTF-8 rather than fail.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void RequestLog::record(const LoggedRequest& request) {
    using namespace std::chrono;
    int64_t now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    std::lock_guard lock(mutex_);
    // Numbered and written under the same lock, so `seq` rises line by line in every stream.
    std::string line = lineOf(request, ++seq_, now);
    for (std::ostream* out : streams_) *out << line << std::endl;
    lines_.push_back(std::move(line));
    if (lines_.size() > KEEP) lines_.pop_front();
}

std::vector<std::string> RequestLog::lines() const {
    std::lock_guard lock(mutex_);
    return {lines_.begin(), lines_.end()};
}

void RequestLog::clear() {
    std::lock_guard lock(mutex_);
    // The counter runs on, so numbers are not reused after a clear.
    lines_.clear();
}

}  // namespace portal
