#pragma once
// An Http that never touches the network: it records what was asked, and the test (or the
// automation driver) answers each request. Answers are delivered by poll(), as over a network.

#include <string>
#include <vector>

#include "runtime/Http.hpp"
#include "runtime/Log.hpp"
#include "runtime/net/PendingRequests.hpp"

namespace rt {

struct RecordedRequest {
    HttpRequestId id = 0;
    std::string url;
};

class RecordingHttp : public Http {
public:
    explicit RecordingHttp(Log& log) : log_(log) {}

    // Refuses what CurlHttp refuses, with the same network error.
    HttpRequestId get(const std::string& url, std::function<void(const HttpResult&)> done) override;
    void cancel(HttpRequestId id) override;
    void poll() override;

    // Accepted requests made since the last call, oldest first.
    std::vector<RecordedRequest> takeRequests();

    // Each answers one request still waiting (by id, or the oldest with that exact URL); the
    // callback runs at the next poll(). False when no such request waits.
    bool respond(HttpRequestId id, int status, std::string body = {});
    bool respond(const std::string& url, int status, std::string body = {});
    bool fail(HttpRequestId id, std::string error = "connection refused");
    bool fail(const std::string& url, std::string error = "connection refused");

    // Requests neither answered nor cancelled.
    size_t waitingCount() const { return waiting_.size(); }

private:
    bool answer(HttpRequestId id, HttpResult result);
    HttpRequestId oldestWaiting(const std::string& url) const;
    void forget(HttpRequestId id);

    Log& log_;
    PendingRequests pending_;
    std::vector<RecordedRequest> unread_;
    std::vector<RecordedRequest> waiting_;
};

}  // namespace rt
