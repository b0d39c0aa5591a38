#pragma once
// HTTP GET without blocking the frame loop. Completions are delivered on the game thread by
// poll(), which the ticker calls in its network phase.

#include <cstdint>
#include <functional>
#include <string>

namespace rt {

struct HttpResult {
    // True when no HTTP answer arrived (refused, unreachable, timed out, bad address).
    bool networkError = false;
    std::string error;  // what went wrong, for the log
    int status = 0;     // the HTTP status; 0 on a network error
    std::string body;
};

using HttpRequestId = uint64_t;

class Http {
public:
    virtual ~Http() = default;
    // Starts a GET; `done` runs exactly once, from poll(), unless the request is cancelled.
    // A callback may start and cancel requests; one it starts completes at a later poll().
    virtual HttpRequestId get(const std::string& url,
                              std::function<void(const HttpResult&)> done) = 0;
    virtual void cancel(HttpRequestId id) = 0;
    virtual void poll() = 0;
};

}  // namespace rt
