#include "runtime/web/WebProcessWatch.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace rt {

namespace {

// The watch samples once a second on the game thread: /proc is read into buffers of the
// stack, and nothing is allocated once the lists have their room.

// A small /proc file, NUL-terminated; its length, or -1.
ssize_t readSmall(const char* path, char* buf, size_t size) {
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    ssize_t n = read(fd, buf, size - 1);
    close(fd);
    if (n < 0) return -1;
    buf[n] = 0;
    return n;
}

void childrenOf(pid_t pid, std::vector<pid_t>& out) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/task", static_cast<int>(pid));
    int dir = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    alignas(dirent64) char entries[4096];
    for (ssize_t n; (n = getdents64(dir, entries, sizeof entries)) > 0;) {
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const dirent64*>(entries + at);
            at += e->d_reclen;
            if (e->d_name[0] == '.') continue;
            char file[384], list[4096];
            std::snprintf(file, sizeof file, "%s/%s/children", path, e->d_name);
            if (readSmall(file, list, sizeof list) <= 0) continue;
            for (char* at2 = list;;) {
                char* end = nullptr;
                long child = std::strtol(at2, &end, 10);
                if (end == at2) break;
                out.push_back(static_cast<pid_t>(child));
                at2 = end;
            }
        }
    }
    close(dir);
}

// The name, CPU seconds and resident kB from /proc/PID/stat; false once the process has ended.
bool readStat(pid_t pid, EngineProcess& p) {
    char path[64], all[1024];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    if (readSmall(path, all, sizeof all) <= 0) return false;
    // The name stands in parentheses and may hold spaces or parentheses itself.
    const char* open = std::strchr(all, '(');
    const char* close = std::strrchr(all, ')');
    if (!open || !close || close < open) return false;
    p.pid = pid;
    p.name.assign(open + 1, close);  // 15 characters at most: kept in the string itself
    // Fields 3 to 24 of proc(5): state ... utime (14), stime (15) ... rss (24).
    const char* fields[22];
    int count = 0;
    for (const char* at = close + 1; count < 22;) {
        while (*at == ' ') ++at;
        if (!*at || *at == '\n') break;
        fields[count++] = at;
        while (*at && *at != ' ' && *at != '\n') ++at;
    }
    if (count < 22) return false;
    // A zombie has ended; only its parent's wait is missing.
    if (fields[0][0] == 'Z' || fields[0][0] == 'X') return false;
    static const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    static const long pageKb = sysconf(_SC_PAGESIZE) / 1024;
    p.cpuS = (std::strtod(fields[11], nullptr) + std::strtod(fields[12], nullptr)) / tick;
    p.rssKb = std::strtol(fields[21], nullptr, 10) * pageKb;
    return true;
}

bool engineName(const std::string& name) {
    return name.rfind("WebKit", 0) == 0 || name == "xdg-dbus-proxy";
}

}  // namespace

void engineProcessesOf(pid_t root, std::vector<EngineProcess>& out, std::vector<pid_t>& todo) {
    out.clear();
    todo.clear();
    // The sandbox's bubblewrap stands between the engine and its web processes; nothing else
    // is looked into.
    childrenOf(root, todo);
    EngineProcess p;
    while (!todo.empty()) {
        pid_t pid = todo.back();
        todo.pop_back();
        if (!readStat(pid, p)) continue;
        if (p.name == "bwrap") {
            childrenOf(pid, todo);
            continue;
        }
        if (!engineName(p.name)) continue;
        p.web = p.name.rfind("WebKitWebProces", 0) == 0;
        out.push_back(p);
    }
}

std::vector<EngineProcess> engineProcessesOf(pid_t root) {
    std::vector<EngineProcess> out;
    std::vector<pid_t> todo;
    engineProcessesOf(root, out, todo);
    return out;
}

WebProcessWatch::WebProcessWatch(WebProcessBudget budget, pid_t root)
    : budget_(budget), root_(root ? root : getpid()) {}

std::vector<WebProcessWatch::Over> WebProcessWatch::sample(double nowS) {
    std::vector<Over> over;
    engineProcessesOf(root_, last_, todo_);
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
