/*
 * Keeps two lists of accepted requests: unread_ for takeRequests() and waiting_ for the answers.
 * Answering or cancelling takes a request out of waiting_ and leaves unread_ alone, so one
 * cancelled before it was read is still reported. The respond() and fail() overloads all end in
 * answer(), which queues the outcome in pending_ for poll().
 */
#include "runtime/net/RecordingHttp.hpp"

#include <algorithm>
#include <utility>

namespace rt {

HttpRequestId RecordingHttp::get(const std::string& url,
                                 std::function<void(const HttpResult&)> done) {
    HttpRequestId id = pending_.add(std::move(done));
    // A refused address gets into neither list, so it cannot be answered by hand.
    if (pending_.refuseBadAddress(id, url, log_)) return id;
    unread_.push_back({id, url});
    waiting_.push_back({id, url});
    return id;
}

void RecordingHttp::cancel(HttpRequestId id) {
    pending_.cancel(id);
    forget(id);
}

void RecordingHttp::poll() {
    pending_.deliver();
}

std::vector<RecordedRequest> RecordingHttp::takeRequests() {
    std::vector<RecordedRequest> taken;
    taken.swap(unread_);
    return taken;
}

bool RecordingHttp::respond(HttpRequestId id, int status, std::string body) {
    HttpResult result;
    result.status = status;
    result.body = std::move(body);
    return answer(id, std::move(result));
}

bool RecordingHttp::respond(const std::string& url, int status, std::string body) {
    return respond(oldestWaiting(url), status, std::move(body));
}

bool RecordingHttp::fail(HttpRequestId id, std::string error) {
    return answer(id, PendingRequests::networkError(std::move(error)));
}

bool RecordingHttp::fail(const std::string& url, std::string error) {
    return fail(oldestWaiting(url), std::move(error));
}

bool RecordingHttp::answer(HttpRequestId id, HttpResult result) {
    auto found = std::find_if(waiting_.begin(), waiting_.end(),
                              [id](const RecordedRequest& r) { return r.id == id; });
    if (found == waiting_.end()) return false;
    // A second answer to the same id finds nothing and returns false, so a request gets at most
    // one outcome.
    waiting_.erase(found);
    pending_.finish(id, std::move(result));
    return true;
}

// 0 is never an id, so an unknown URL answers nothing.
HttpRequestId RecordingHttp::oldestWaiting(const std::string& url) const {
    // New requests go to the back, so the first match is the oldest: with ids 3 and 5 waiting on
    // one URL, 3 is answered first.
    auto found = std::find_if(waiting_.begin(), waiting_.end(),
                              [&url](const RecordedRequest& r) { return r.url == url; });
    return found == waiting_.end() ? 0 : found->id;
}

void RecordingHttp::forget(HttpRequestId id) {
    std::erase_if(waiting_, [id](const RecordedRequest& r) { return r.id == id; });
}

}  // namespace rt
