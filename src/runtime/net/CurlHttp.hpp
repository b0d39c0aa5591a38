#pragma once
// HTTP GET over libcurl. Transfers run on one worker thread that drives a curl multi handle,
// so nothing the game thread calls ever waits for the network: not DNS, not connect, not the
// clean-up of an aborted transfer, not the loading of libcurl itself (the worker's first job;
// requests made meanwhile wait for it). poll() hands finished transfers to their callbacks on
// the caller's thread.
//
// Redirects are not followed: the game only reads the status its own server answers, and a
// 3xx arrives as that status rather than sending us on to some other host.

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "runtime/Http.hpp"
#include "runtime/Log.hpp"
#include "runtime/net/PendingRequests.hpp"

namespace rt {

struct CurlHttpOptions {
    std::chrono::milliseconds connectTimeout{5000};
    // The whole transfer, connect included; a server that never answers ends here.
    std::chrono::milliseconds totalTimeout{15000};
    // A larger body fails the request instead of eating memory.
    size_t maxBodyBytes = size_t{1} << 20;
    std::string userAgent;
};

class CurlHttp : public Http {
public:
    explicit CurlHttp(Log& log, CurlHttpOptions options = {});
    ~CurlHttp() override;
    CurlHttp(const CurlHttp&) = delete;
    CurlHttp& operator=(const CurlHttp&) = delete;

    // Addresses other than http/https complete with a network error at the next poll().
    HttpRequestId get(const std::string& url, std::function<void(const HttpResult&)> done) override;
    void cancel(HttpRequestId id) override;
    void poll() override;

    // Requests whose callback has not run yet and was not cancelled.
    size_t pendingCount() const { return pending_.pendingCount(); }

private:
    class Worker;

    Log& log_;
    PendingRequests pending_;
    std::unique_ptr<Worker> worker_;
};

}  // namespace rt
