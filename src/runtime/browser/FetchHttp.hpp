#pragma once
// HTTP GET through the page's fetch; answers reach the game at poll(), as CurlHttp's do.

#include <unordered_map>

#include "runtime/Http.hpp"
#include "runtime/Log.hpp"
#include "runtime/net/PendingRequests.hpp"

namespace rt {

class FetchHttp : public Http {
public:
    explicit FetchHttp(Log& log) : log_(log) {}
    HttpRequestId get(const std::string& url, std::function<void(const HttpResult&)> done) override;
    void cancel(HttpRequestId id) override;
    void poll() override;
    size_t pendingCount() const { return pending_.pendingCount(); }

    // From the page: the answer of a request (error null), or why none came.
    void finished(HttpRequestId id, int status, const char* body, const char* error);

    static constexpr int TIMEOUT_MS = 15000;

private:
    Log& log_;
    PendingRequests pending_;
};

}  // namespace rt
