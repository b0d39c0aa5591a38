#include "runtime/net/TracingHttp.hpp"

#include <memory>

namespace rt {

HttpRequestId TracingHttp::get(const std::string& url,
                               std::function<void(const HttpResult&)> done) {
    // The id is known only once the inner get returns; the callback runs later, from poll().
    auto id = std::make_shared<HttpRequestId>(0);
    HttpRequestId sent = inner_.get(url, [this, id, done = std::move(done)](const HttpResult& r) {
        pending_.erase(*id);
        if (done) done(r);
    });
    *id = sent;
    pending_.insert(sent);
    unread_.push_back({sent, url});
    return sent;
}

void TracingHttp::cancel(HttpRequestId id) {
    pending_.erase(id);
    inner_.cancel(id);
}

std::vector<RecordedRequest> TracingHttp::takeRequests() {
    std::vector<RecordedRequest> taken;
    taken.swap(unread_);
    return taken;
}

}  // namespace rt
