/*
 * Implements the loopback servers behind the HTTP tests. PageServer registers its pages, binds a
 * port, listens on a thread of its own and returns from its constructor once the server runs, so
 * url() can be used at once. Its handlers run on the server's threads and share two atomics with
 * the owner: the hit counter and the stop flag that ends streaming pages. SilentServer and
 * unusedPort() work on bare sockets instead.
 */
#include "LocalServers.hpp"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace nettest {

namespace {

constexpr const char* HOST = "127.0.0.1";
// Ten pieces at this gap make /trickle last about 300 ms, well inside the 2000 ms total of the
// tests' usual options.
constexpr auto TRICKLE_GAP = std::chrono::milliseconds(30);

// A socket bound to 127.0.0.1 on a port the kernel picks.
int boundSocket(int& port) {
    // The caller owns the returned descriptor and must close it. If bind fails, it is closed here
    // before the throw.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = 0;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        throw std::runtime_error("bind failed");
    }
    // bind() does not write the chosen port back into `address`, so it is read from the socket. It
    // comes in network byte order, hence ntohs.
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

std::string urlFor(int port, const std::string& path) {
    return "http://" + std::string(HOST) + ":" + std::to_string(port) + path;
}

}  // namespace

PageServer::PageServer() : server_(std::make_unique<httplib::Server>()) {
    // One request a connection, so no pool thread sits waiting on an idle client.
    server_->set_keep_alive_max_count(1);
    addPages();
    // Binding happens on the constructing thread, so a failure can be thrown to the test and port_
    // is set before the listening thread starts.
    port_ = server_->bind_to_any_port(HOST);
    if (port_ <= 0) throw std::runtime_error("could not bind the test server");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() is a no-op until the server runs, and would then leave it listening forever.
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

PageServer::~PageServer() {
    // Set before stop() so that /trickle and /endless finish at their next turn instead of holding
    // up the join below.
    stopping_ = true;
    server_->stop();
    thread_.join();
}

std::string PageServer::url(const std::string& path) const {
    return urlFor(port_, path);
}

int PageServer::hits(const std::string& path) const {
    // Only /ok is counted. Other paths give -1 rather than 0, so a check for "no hits" on an
    // uncounted page fails instead of passing by accident.
    return path == "/ok" ? okHits_.load() : -1;
}

void PageServer::addPages() {
    using httplib::Request;
    using httplib::Response;
    server_->Get("/ok", [this](const Request&, Response& res) {
        ++okHits_;
        res.set_content("hello", "text/plain");
    });
    server_->Get("/missing", [](const Request&, Response& res) {
        res.status = 404;
        res.set_content("no such page", "text/plain");
    });
    server_->Get("/broken", [](const Request&, Response& res) {
        res.status = 500;
        res.set_content("oops", "text/plain");
    });
    server_->Get("/moved", [](const Request&, Response& res) { res.set_redirect("/ok"); });
    // set_content sends the length up front, so a client can see 2097152 bytes announced before it
    // reads any of the body.
    server_->Get("/big", [](const Request&, Response& res) {
        res.set_content(std::string(BIG_BODY_BYTES, 'b'), "text/plain");
    });
    // No Content-Length: the size is only known while reading.
    server_->Get("/big-chunked", [](const Request&, Response& res) {
        res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
            // offset is the number of bytes sent so far. With 64 KiB pieces the limit is reached
            // after 32 of them, and the next call ends the body.
            if (offset >= BIG_BODY_BYTES) {
                sink.done();
                return true;
            }
            std::string piece(64 * 1024, 'c');
            return sink.write(piece.data(), piece.size());
        });
    });
    server_->Get("/trickle", [this](const Request&, Response& res) {
        res.set_chunked_content_provider("text/plain",
                                         [this](size_t offset, httplib::DataSink& sink) {
                                             // Each piece is one byte, so offset doubles as the
                                             // piece count. On a stop the body is ended properly,
                                             // just shorter.
                                             if (offset >= TRICKLE_PIECES || stopping_) {
                                                 sink.done();
                                                 return true;
                                             }
                                             std::this_thread::sleep_for(TRICKLE_GAP);
                                             return sink.write("t", 1);
                                         });
    });
    // Keeps trickling until the client goes away or the server stops.
    server_->Get("/endless", [this](const Request&, Response& res) {
        res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
            // Returning false breaks the response off, whereas done() in the other pages completes
            // it.
            if (stopping_) return false;
            std::this_thread::sleep_for(TRICKLE_GAP);
            return sink.write("e", 1);
        });
    });
}

SilentServer::SilentServer() {
    socket_ = boundSocket(port_);
    // A constructor that throws gets no destructor call, so the socket has to be closed here on
    // failure.
    if (::listen(socket_, 16) != 0) {
        ::close(socket_);
        throw std::runtime_error("listen failed");
    }
}

SilentServer::~SilentServer() {
    ::close(socket_);
}

std::string SilentServer::url() const {
    return urlFor(port_, "/never");
}

// The port is bound just long enough to learn its number and never listened on. Nothing reserves
// it afterwards, so use it right away.
int unusedPort() {
    int port = 0;
    ::close(boundSocket(port));
    return port;
}

}  // namespace nettest
