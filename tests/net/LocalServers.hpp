#pragma once
// Servers on 127.0.0.1 for the HTTP tests: a well-behaved one with a page per case, one that
// takes connections and never answers, and a port nobody listens on.

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace nettest {

constexpr size_t BIG_BODY_BYTES = 2 << 20;
constexpr int TRICKLE_PIECES = 10;

class PageServer {
public:
    PageServer();
    ~PageServer();
    PageServer(const PageServer&) = delete;
    PageServer& operator=(const PageServer&) = delete;

    std::string url(const std::string& path) const;
    int hits(const std::string& path) const;

private:
    void addPages();

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> okHits_{0};
};

// Listens but never accepts: the kernel completes the handshake, then nothing ever comes.
class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    std::string url() const;

private:
    int socket_ = -1;
    int port_ = 0;
};

// A port that was free a moment ago; connecting to it is refused.
int unusedPort();

}  // namespace nettest
