/*
 * Keeps callbacks by id and outcomes in a queue; deliver() joins the two and skips an outcome
 * whose callback is gone.
 */
#include "runtime/net/PendingRequests.hpp"

#include "runtime/net/WebAddress.hpp"

namespace rt {

HttpRequestId PendingRequests::add(Callback done) {
    // Ids start at 1, which leaves 0 free to mean no request.
    HttpRequestId id = nextId_++;
    callbacks_.emplace(id, std::move(done));
    return id;
}

bool PendingRequests::cancel(HttpRequestId id) {
    return callbacks_.erase(id) != 0;
}

HttpResult PendingRequests::networkError(std::string text) {
    HttpResult result;
    result.networkError = true;
    result.error = std::move(text);
    return result;
}

bool PendingRequests::refuseBadAddress(HttpRequestId id, const std::string& url, Log& log) {
    auto problem = refuseWebAddress(url, log, "http GET");
    if (!problem) return false;
    finish(id, networkError(*problem));
    return true;
}

void PendingRequests::finish(HttpRequestId id, HttpResult result) {
    finished_.emplace_back(id, std::move(result));
}

void PendingRequests::deliver() {
    std::vector<std::pair<HttpRequestId, HttpResult>> ready;
    // Without the swap, a finish() from a callback could grow the vector being iterated.
    ready.swap(finished_);
    for (auto& [id, result] : ready) {
        // Looked up one at a time: an earlier callback may have cancelled this one.
        auto found = callbacks_.find(id);
        if (found == callbacks_.end()) continue;
        // Moved out and erased before it runs, so the callback may change callbacks_ and its
        // request no longer counts as pending.
        Callback done = std::move(found->second);
        callbacks_.erase(found);
        if (done) done(result);
    }
}

}  // namespace rt
