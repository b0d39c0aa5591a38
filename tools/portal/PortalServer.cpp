#include "PortalServer.hpp"

#include <httplib.h>

#include <charconv>
#include <memory>

#include "PortalPages.hpp"

namespace portal {

namespace {

constexpr const char* CONTROL_PREFIX = "/_portal/";
// Held answers take a worker each; enough for every slot of the game at once and a test.
constexpr size_t WORKERS = 32;
constexpr auto WAIT_SLICE = std::chrono::milliseconds(20);

void answer(httplib::Response& res, const Page& page) {
    res.status = page.status;
    res.set_content(page.body, page.contentType.c_str());
    // Every answer is fresh: the game busts caches anyway, a person reloading should too.
    res.set_header("Cache-Control", "no-store");
}

std::string firstParam(const httplib::Request& req, const char* key) {
    return req.has_param(key) ? req.get_param_value(key) : std::string();
}

}  // namespace

PortalServer::PortalServer(PortalOptions options, RequestLog& log)
    : options_(options), log_(log), server_(std::make_unique<httplib::Server>()) {
    server_->new_task_queue = [] { return new httplib::ThreadPool(WORKERS); };
    // An idle kept-alive connection holds its worker, and stop() waits for every worker.
    server_->set_keep_alive_timeout(1);
    // Reuse a port left in TIME_WAIT, but never share one another program listens on.
    server_->set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        handle(req, res);
    };
    server_->Get(".*", handler);
    server_->Post(".*", handler);
    server_->Put(".*", handler);
    server_->Delete(".*", handler);
    server_->Patch(".*", handler);
    server_->Options(".*", handler);
}

PortalServer::~PortalServer() {
    stop();
}

bool PortalServer::start(std::string& error) {
    if (!options_.webApp.empty() && !webApp_.open(options_.webApp, error)) return false;
    if (options_.port == 0) {
        port_ = server_->bind_to_any_port(HOST);
    } else {
        port_ = server_->bind_to_port(HOST, options_.port) ? options_.port : -1;
    }
    if (port_ <= 0) {
        error = "cannot listen on " + std::string(HOST) + ":" + std::to_string(options_.port);
        port_ = 0;
        return false;
    }
    thread_ = std::thread([this] {
        server_->listen_after_bind();
        listenEnded_ = true;
    });
    // stop() does nothing until the server runs, and would leave it listening for good. A
    // listener that ends at once, or never gets going, is an error, not a wait without end.
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server_->is_running() && !listenEnded_ && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (server_->is_running()) return true;
    error = "the server on port " + std::to_string(port_) + " did not start";
    stopping_ = true;
    server_->stop();
    // The listening socket is closed now, so a late listener ends at once.
    thread_.join();
    port_ = 0;
    return false;
}

void PortalServer::stop() {
    if (!thread_.joinable()) return;
    stopping_ = true;
    server_->stop();
    thread_.join();
}

std::string PortalServer::url(const std::string& path) const {
    return "http://" + std::string(HOST) + ":" + std::to_string(port_) + path;
}

void PortalServer::waitUnlessStopping(std::chrono::milliseconds span) const {
    auto end = std::chrono::steady_clock::now() + span;
    while (!stopping_ && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(WAIT_SLICE);
}

void PortalServer::handle(const httplib::Request& req, httplib::Response& res) {
    if (req.path.starts_with(CONTROL_PREFIX)) {
        control(req, res);
        return;
    }
    if (webApp_.isOpen() && WebApp::owns(req.path)) {
        play(req, res);
        return;
    }
    LoggedRequest entry{req.method,   req.path,    Query(req.params.begin(), req.params.end()),
                        std::nullopt, Fault::None, req.remote_addr,
                        false};
    Page page;
    if (req.method != "GET" && req.method != "HEAD") {
        page.status = 405;
        page.contentType = "text/plain; charset=utf-8";
        page.body = "only GET\n";
    } else {
        entry.fault = faults_.take(req.path, entry.query);
        std::optional<Page> normal = pageFor(req.path, entry.query);
        if (auto given = options_.pages.find(req.path); given != options_.pages.end()) {
            normal = Page{};
            normal->body = given->second;
        }
        page = faultPage(entry.fault, normal ? *normal : notFoundPage());
    }
    if (entry.fault != Fault::Silent) entry.status = page.status;
    log_.record(entry);

    if (entry.fault == Fault::Slow) waitUnlessStopping(options_.slowDelay);
    if (entry.fault == Fault::Silent) {
        waitUnlessStopping(options_.silentHold);
        // Whoever still waits gets a bare gateway time-out as the connection closes.
        res.status = 504;
        res.set_header("Connection", "close");
        return;
    }
    answer(res, page);
    // The game's own requests (the beacon, the push registration) are fetches of the page's
    // script: a page served from elsewhere may make them too.
    if (req.path.starts_with("/install/") || req.path.starts_with("/APN/"))
        res.set_header("Access-Control-Allow-Origin", "*");
}

void PortalServer::play(const httplib::Request& req, httplib::Response& res) {
    LoggedRequest entry{req.method,   req.path,    Query(req.params.begin(), req.params.end()),
                        std::nullopt, Fault::None, req.remote_addr,
                        false};
    WebAnswer a;
    if (req.method != "GET" && req.method != "HEAD") {
        a.status = 405;
        a.body = "only GET\n";
        a.headers.emplace_back("Allow", "GET, HEAD");
    } else {
        a = webApp_.answer(req.path, req.get_header_value("Accept-Encoding"),
                           req.get_header_value("If-None-Match"));
    }
    entry.status = a.status;
    log_.record(entry);
    res.status = a.status;
    for (const auto& [name, value] : a.headers) res.set_header(name.c_str(), value);
    if (a.status == 304) return;
    if (a.status != 200) {
        res.set_content(std::move(a.body), a.contentType.c_str());
        return;
    }
    // Sent as the bytes stand: httplib compresses a plain body of a text type on its own,
    // which would compress a .br or .gz twin a second time.
    auto body = std::make_shared<std::string>(std::move(a.body));
    res.set_content_provider(body->size(), a.contentType.c_str(),
                             [body](size_t offset, size_t length, httplib::DataSink& sink) {
                                 return sink.write(body->data() + offset, length);
                             });
}

void PortalServer::control(const httplib::Request& req, httplib::Response& res) {
    LoggedRequest entry{req.method,   req.path,    Query(req.params.begin(), req.params.end()),
                        std::nullopt, Fault::None, req.remote_addr,
                        true};
    auto reply = [&](int status, const std::string& text, const char* type = "application/json") {
        res.status = status;
        res.set_content(text, type);
        entry.status = status;
        log_.record(entry);
    };
    std::string what = req.path.substr(std::string_view(CONTROL_PREFIX).size());
    if (what == "fault") {
        std::string where = firstParam(req, "path");
        std::optional<Fault> fault = faultFromName(firstParam(req, "mode"));
        int times = 0;
        std::string count = firstParam(req, "times");
        if (!count.empty()) {
            auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), times);
            if (ec != std::errc() || end != count.data() + count.size() || times < 1) times = -1;
        }
        if (where.empty() || (where[0] != '/' && where[0] != '*') || !fault || times < 0) {
            reply(400, "{\"ok\":false,\"error\":\"needs path=/PATH, mode=" + faultNames() +
                           " and optionally times=N\"}");
            return;
        }
        if (!faults_.set(where, *fault, times)) {
            reply(507, "{\"ok\":false,\"error\":\"the fault table is full (" +
                           std::to_string(FaultTable::MAX_RULES) +
                           " places): clear one with mode=none, or all with /_portal/clear\"}");
            return;
        }
        reply(200, "{\"ok\":true}");
    } else if (what == "clear") {
        faults_.clear();
        log_.clear();
        reply(200, "{\"ok\":true}");
    } else if (what == "log") {
        std::string body;
        for (const std::string& line : log_.lines()) body += line + "\n";
        reply(200, body, "application/x-ndjson");
    } else {
        reply(404, "{\"ok\":false,\"error\":\"unknown control address\"}");
    }
}

}  // namespace portal
