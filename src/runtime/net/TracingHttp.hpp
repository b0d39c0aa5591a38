#pragma once
// An Http that hands every request to another one and keeps the list of what was sent, so
// the automation driver can show what went out over the real network.

#include <string>
#include <unordered_set>
#include <vector>

#include "runtime/Http.hpp"
#include "runtime/net/RecordingHttp.hpp"

namespace rt {

class TracingHttp : public Http {
public:
    explicit TracingHttp(Http& inner) : inner_(inner) {}

    HttpRequestId get(const std::string& url, std::function<void(const HttpResult&)> done) override;
    void cancel(HttpRequestId id) override;
    void poll() override { inner_.poll(); }

    // Requests sent since the last call, oldest first.
    std::vector<RecordedRequest> takeRequests();
    // Requests whose callback has not run yet and that were not cancelled.
    size_t pendingCount() const { return pending_.size(); }

private:
    Http& inner_;
    std::vector<RecordedRequest> unread_;
    std::unordered_set<HttpRequestId> pending_;
};

}  // namespace rt
