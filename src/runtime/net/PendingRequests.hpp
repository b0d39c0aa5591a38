#pragma once
// The callbacks of requests still in flight and the outcomes waiting for poll(). Used on the
// game thread only; both Http implementations share it so cancel and delivery behave alike.

#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/Http.hpp"
#include "runtime/Log.hpp"

namespace rt {

class PendingRequests {
public:
    using Callback = std::function<void(const HttpResult&)>;

    HttpRequestId add(Callback done);
    // Its callback will never run. False when the request was not pending.
    bool cancel(HttpRequestId id);
    bool isPending(HttpRequestId id) const { return callbacks_.count(id) != 0; }
    size_t pendingCount() const { return callbacks_.size(); }

    // A non-web address fails the request (delivered at the next deliver()) with a log line.
    // True when it did.
    bool refuseBadAddress(HttpRequestId id, const std::string& url, Log& log);

    // Queues an outcome for the next deliver(); one for a cancelled request is dropped then.
    void finish(HttpRequestId id, HttpResult result);
    // Runs the callbacks of the outcomes queued before the call. A callback may add, cancel
    // or finish requests; what it queues waits for the next deliver().
    void deliver();

    static HttpResult networkError(std::string text);

private:
    HttpRequestId nextId_ = 1;
    std::unordered_map<HttpRequestId, Callback> callbacks_;
    std::vector<std::pair<HttpRequestId, HttpResult>> finished_;
};

}  // namespace rt
