#pragma once
// Every request the portal receives, as one JSON line each: kept in memory for the control
// address and written to the given streams as it happens. Safe to use from the server's
// worker threads.

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "FaultTable.hpp"

namespace portal {

struct LoggedRequest {
    std::string method;
    std::string path;
    Query query;
    std::optional<int> status;  // none: never answered
    Fault fault = Fault::None;
    std::string remote;
    bool control = false;  // one of the portal's own /_portal/ addresses
};

class RequestLog {
public:
    static constexpr size_t KEEP = 20000;

    // Lines go to every stream added, flushed one by one.
    void addStream(std::ostream& out);
    void record(const LoggedRequest& request);
    // The newest lines (up to KEEP); the streams have them all.
    std::vector<std::string> lines() const;
    void clear();

    // The line of one request (seq and time as given), as record() writes it.
    static std::string lineOf(const LoggedRequest& request, uint64_t seq, int64_t timeMs);

private:
    mutable std::mutex mutex_;
    std::vector<std::ostream*> streams_;
    std::deque<std::string> lines_;
    uint64_t seq_ = 0;
};

// A device token as the log shows it: its first six characters and its length. A push token
// lets anyone send to the device, so no log holds it whole.
std::string maskToken(std::string_view token);

}  // namespace portal
