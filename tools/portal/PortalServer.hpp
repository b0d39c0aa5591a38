#pragma once
// The portal stand-in: serves the pages of PortalPages on 127.0.0.1, applies the fault
// table, logs every request, serves the browser build of the game at /play/ when given one
// (WebApp; faults do not apply there), and answers its own control addresses:
//   /_portal/fault?path=PATH&mode=MODE[&times=N]   set (mode=none: clear) a fault
//   /_portal/clear                                  clear every fault and the kept log
//   /_portal/log                                    the kept log, one JSON line a request
// A development and test tool: it binds the loopback address only and trusts its callers.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "FaultTable.hpp"
#include "RequestLog.hpp"
#include "WebApp.hpp"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace portal {

struct PortalOptions {
    int port = 0;  // 0: the system picks a free one
    std::chrono::milliseconds slowDelay{4000};
    std::chrono::milliseconds silentHold{30000};
    std::filesystem::path webApp;  // the browser build to serve at /play/; empty: none
    // Pages served in place of the portal's own at these paths, whatever the query (test
    // pages standing in for an ad network's): path to HTML.
    std::map<std::string, std::string> pages;
};

class PortalServer {
public:
    PortalServer(PortalOptions options, RequestLog& log);
    ~PortalServer();
    PortalServer(const PortalServer&) = delete;
    PortalServer& operator=(const PortalServer&) = delete;

    // Binds and serves on a thread of its own; false (with `error`) when the port is taken
    // or the web app's folder holds none.
    bool start(std::string& error);
    // Ends held and delayed answers and stops serving; safe to call twice.
    void stop();
    int port() const { return port_; }
    std::string url(const std::string& path = "/") const;
    FaultTable& faults() { return faults_; }

    static constexpr const char* HOST = "127.0.0.1";

private:
    void handle(const httplib::Request& req, httplib::Response& res);
    void control(const httplib::Request& req, httplib::Response& res);
    void play(const httplib::Request& req, httplib::Response& res);
    // Sleeps for `span`, or less when the server stops meanwhile.
    void waitUnlessStopping(std::chrono::milliseconds span) const;

    PortalOptions options_;
    RequestLog& log_;
    FaultTable faults_;
    WebApp webApp_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> listenEnded_{false};
    int port_ = 0;
};

}  // namespace portal
