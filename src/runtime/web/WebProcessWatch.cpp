#include "runtime/web/WebProcessWatch.hpp"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace rt {

namespace {

std::vector<pid_t> childrenOf(pid_t pid) {
    std::vector<pid_t> out;
    std::string task = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(task.c_str());
    if (!dir) return out;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream in(task + "/" + e->d_name + "/children");
        for (pid_t child; in >> child;) out.push_back(child);
    }
    closedir(dir);
    return out;
}

// The name, CPU seconds and resident kB from /proc/PID/stat; false once the process has ended.
bool readStat(pid_t pid, EngineProcess& p) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all;
    if (!std::getline(in, all)) return false;
    // The name stands in parentheses and may hold spaces or parentheses itself.
    size_t open = all.find('('), close = all.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return false;
    p.pid = pid;
    p.name = all.substr(open + 1, close - open - 1);
    std::istringstream rest(all.substr(close + 1));
    std::string field;
    // Fields 3 to 24 of proc(5): state ... utime (14), stime (15) ... rss (24).
    std::vector<std::string> fields;
    while (fields.size() < 22 && rest >> field) fields.push_back(field);
    if (fields.size() < 22) return false;
    // A zombie has ended; only its parent's wait is missing.
    if (fields[0] == "Z" || fields[0] == "X") return false;
    static const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    static const long pageKb = sysconf(_SC_PAGESIZE) / 1024;
    p.cpuS = (std::stod(fields[11]) + std::stod(fields[12])) / tick;
    p.rssKb = std::stol(fields[21]) * pageKb;
    return true;
}

bool engineName(const std::string& name) {
    return name.rfind("WebKit", 0) == 0 || name == "xdg-dbus-proxy";
}

}  // namespace

std::vector<EngineProcess> engineProcessesOf(pid_t root) {
    std::vector<EngineProcess> out;
    // The sandbox's bubblewrap stands between the engine and its web processes; nothing else
    // is looked into.
    std::vector<pid_t> todo = childrenOf(root);
    while (!todo.empty()) {
        pid_t pid = todo.back();
        todo.pop_back();
        EngineProcess p;
        if (!readStat(pid, p)) continue;
        if (p.name == "bwrap") {
            for (pid_t child : childrenOf(pid)) todo.push_back(child);
            continue;
        }
        if (!engineName(p.name)) continue;
        p.web = p.name.rfind("WebKitWebProces", 0) == 0;
        out.push_back(std::move(p));
    }
    return out;
}

WebProcessWatch::WebProcessWatch(WebProcessBudget budget, pid_t root)
    : budget_(budget), root_(root ? root : getpid()) {}

std::vector<WebProcessWatch::Over> WebProcessWatch::sample(double nowS) {
    std::vector<Over> over;
    last_ = engineProcessesOf(root_);
    std::erase_if(history_, [&](const auto& entry) {
        return std::none_of(last_.begin(), last_.end(),
                            [&](const EngineProcess& p) { return p.pid == entry.first; });
    });
    std::erase_if(named_, [&](pid_t pid) { return !history_.count(pid); });
    for (const EngineProcess& p : last_) {
        if (!p.web) continue;
        std::deque<Cpu>& h = history_[p.pid];
        h.push_back({nowS, p.cpuS});
        // Keep the newest sample at least a window old, and none older.
        while (h.size() > 2 && h[1].atS <= nowS - budget_.cpuWindowS) h.pop_front();
        if (std::find(named_.begin(), named_.end(), p.pid) != named_.end()) continue;
        char why[96] = "";
        double span = nowS - h.front().atS;
        double share = span > 0 ? (p.cpuS - h.front().cpuS) / span : 0;
        if (span >= budget_.cpuWindowS && share >= budget_.cpuShare)
            std::snprintf(why, sizeof why, "%.0f %% of a core for %.0f s", share * 100, span);
        else if (p.rssKb > budget_.memoryMb * 1024)
            std::snprintf(why, sizeof why, "%ld MB of memory", p.rssKb / 1024);
        if (!*why) continue;
        named_.push_back(p.pid);
        over.push_back({p.pid, why});
    }
    return over;
}

int WebProcessWatch::endAll(std::chrono::milliseconds grace, const std::function<void()>& pump) {
    using Clock = std::chrono::steady_clock;
    auto waitFor = [&](std::chrono::milliseconds bound) {
        auto until = Clock::now() + bound;
        for (;;) {
            if (pump) pump();
            std::vector<EngineProcess> left = engineProcessesOf(root_);
            if (left.empty() || Clock::now() >= until) return left;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    std::vector<EngineProcess> left = waitFor(grace);
    // A page that spins never reads the news that its connection closed; the engine's own
    // watchdog would end it with a trap ten seconds after the game.
    for (const EngineProcess& p : left) kill(p.pid, SIGKILL);
    if (!left.empty()) waitFor(std::chrono::milliseconds(500));
    return static_cast<int>(left.size());
}

}  // namespace rt
