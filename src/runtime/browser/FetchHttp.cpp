/*
 * Starts requests through the page's fetch, with pending_ holding the callback under an id that
 * the page's answer brings back to finished(); poll() has pending_ deliver.
 */
#include "runtime/browser/FetchHttp.hpp"

#include <emscripten.h>

namespace rt {

namespace {

// clang-format off
EM_JS(void, js_fetch, (double id, const char* url, int timeoutMs), {
    Module.morundaWeb.fetch(id, UTF8ToString(url), timeoutMs);
});
// clang-format on

}  // namespace

HttpRequestId FetchHttp::get(const std::string& url, std::function<void(const HttpResult&)> done) {
    HttpRequestId id = pending_.add(std::move(done));
    // The request is registered before this check, so a refused address still has an id to return;
    // no fetch starts for it.
    if (pending_.refuseBadAddress(id, url, log_)) return id;
    js_fetch(static_cast<double>(id), url.c_str(), TIMEOUT_MS);
    return id;
}

void FetchHttp::cancel(HttpRequestId id) {
    // The fetch runs on; its answer finds no callback.
    pending_.cancel(id);
}

void FetchHttp::poll() {
    pending_.deliver();
}

void FetchHttp::finished(HttpRequestId id, int status, const char* body, const char* error) {
    if (!pending_.isPending(id)) return;
    if (error) {
        log_.info("http: request " + std::to_string(id) + " failed: " + error);
        pending_.finish(id, PendingRequests::networkError(error));
        return;
    }
    HttpResult result;
    result.status = status;
    // Assigning a null pointer to a std::string is undefined, so a missing body becomes an empty
    // one.
    result.body = body ? body : "";
    pending_.finish(id, std::move(result));
}

}  // namespace rt
