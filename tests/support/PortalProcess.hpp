#pragma once
// The real morunda-portal started by a test on 127.0.0.1: a free port (or the one asked for),
// its standard output in a file of the test's own folder, ended when the object dies. Tests
// define MORUNDA_PORTAL_EXE, the program's path, and link cpp-httplib.
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

class PortalProcess {
public:
    using Json = nlohmann::json;

    // `args` go to the program as they are; `port` 0 lets it pick one.
    explicit PortalProcess(std::vector<std::string> args = {}, int port = 0) {
        static int count = 0;
        dir_ = std::filesystem::temp_directory_path() /
               ("portal_" + std::to_string(::getpid()) + "_" + std::to_string(++count));
        std::filesystem::create_directories(dir_);
        args.insert(args.begin(), {"--port", std::to_string(port), "--port-file", portFile()});
        pid_ = spawn(args, (dir_ / "stdout").string());
        port_ = waitForPort();
    }
    ~PortalProcess() {
        stop();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    PortalProcess(const PortalProcess&) = delete;
    PortalProcess& operator=(const PortalProcess&) = delete;

    // 0 when the program did not come up.
    int port() const { return port_; }
    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
    std::string url(const std::string& path) const { return "http://" + host() + path; }

    // Ends the program (as Ctrl-C does) and returns its exit code; -1 if it was not running.
    int stop() {
        if (pid_ <= 0) return -1;
        ::kill(pid_, SIGTERM);
        int status = 0;
        int code =
            ::waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        pid_ = 0;
        return code;
    }

    httplib::Client client(int readTimeoutMs = 10000) const {
        httplib::Client c("127.0.0.1", port_);
        c.set_connection_timeout(std::chrono::seconds(5));
        c.set_read_timeout(std::chrono::milliseconds(readTimeoutMs));
        return c;
    }

    bool setFault(const std::string& where, const std::string& mode, int times = 0) {
        std::string query =
            "/_portal/fault?path=" + httplib::detail::encode_query_param(where) + "&mode=" + mode;
        if (times > 0) query += "&times=" + std::to_string(times);
        auto res = client().Get(query);
        return res && res->status == 200;
    }

    // Every logged request that was not one of the portal's own control calls.
    std::vector<Json> requests() const {
        std::vector<Json> lines;
        auto res = client().Get("/_portal/log");
        if (!res) return lines;
        std::istringstream in(res->body);
        for (std::string line; std::getline(in, line);) {
            Json j = Json::parse(line, nullptr, false);
            if (!j.is_discarded() && !j.contains("control")) lines.push_back(j);
        }
        return lines;
    }
    std::vector<Json> requestsTo(const std::string& path) const {
        std::vector<Json> hits;
        for (Json& j : requests())
            if (j["path"] == path) hits.push_back(std::move(j));
        return hits;
    }

    // What the program wrote on standard output so far, a line each.
    std::vector<std::string> stdoutLines() const {
        std::vector<std::string> lines;
        std::ifstream in(dir_ / "stdout");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // Runs the program to its end with these arguments; its exit code.
    static int runToEnd(const std::vector<std::string>& args) {
        pid_t pid = spawn(args, "/dev/null", true);
        int status = 0;
        if (pid <= 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status);
    }

private:
    std::string portFile() const { return (dir_ / "port").string(); }

    // Standard error goes beside `out` (".err"), or nowhere when `quiet`.
    static pid_t spawn(const std::vector<std::string>& args, const std::string& out,
                       bool quiet = false) {
        pid_t pid = ::fork();
        if (pid != 0) return pid;
        std::vector<char*> argv{const_cast<char*>(MORUNDA_PORTAL_EXE)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (!std::freopen(out.c_str(), "w", stdout)) _exit(126);
        std::string err = quiet ? "/dev/null" : out + ".err";
        if (!std::freopen(err.c_str(), "w", stderr)) _exit(126);
        ::execv(MORUNDA_PORTAL_EXE, argv.data());
        _exit(127);
    }

    // Bounded: a portal that does not come up within ten seconds has failed.
    int waitForPort() {
        for (int i = 0; i < 1000 && pid_ > 0; ++i) {
            std::ifstream in(portFile());
            int port = 0;
            if (in >> port && port > 0) return port;
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                return 0;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return 0;
    }

    std::filesystem::path dir_;
    pid_t pid_ = 0;
    int port_ = 0;
};
