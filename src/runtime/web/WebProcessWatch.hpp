#pragma once
// The web engine's child processes as the kernel sees them, read from /proc: which of this
// process's descendants are the engine's (its web processes and its network process), how
// much of a core and how much memory each web process takes, and the teardown that waits for
// them to end.
//
// An ad page is other people's code: a page that spins (`while(true){}`) or grows without end
// must not hold a core or gigabytes for the whole session. A web process past its budget is
// named by `sample`; its owner ends it, and every view it served then fails by its usual
// rules. WebKitGTK 4.1 says which process serves which view nowhere, so the budget is the
// process's, not a page's: with the views sharing one process, a hostile page takes its
// neighbours down with it, and they load again in a new process when they retry.
//
// Cheap enough for the game thread: a sample reads two small files a process, and its owner
// takes one at most once a second.

#include <sys/types.h>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace rt {

struct WebProcessBudget {
    // A web process that keeps at least this share of one core for `cpuWindowS` seconds...
    double cpuShare = 0.8;
    double cpuWindowS = 5;
    // ... or whose resident memory passes this, is ended.
    long memoryMb = 640;
    // A view's load that has neither finished nor failed after this many seconds fails.
    double loadS = 15;
};

// One process of the engine.
struct EngineProcess {
    pid_t pid = 0;
    // The kernel's name: "WebKitWebProces", "WebKitNetworkPr" (15 characters at most).
    std::string name;
    bool web = false;
    // User and system time of all its threads, and its resident memory.
    double cpuS = 0;
    long rssKb = 0;
};

// The engine's processes under `root`, found through the children lists of /proc (a web
// process in bubblewrap's sandbox is a grandchild). Other children (a browser the player
// opened, say) are not the engine's and are never listed.
std::vector<EngineProcess> engineProcessesOf(pid_t root);
// The same into `out`, with `todo` as its scratch (both keep their room).
void engineProcessesOf(pid_t root, std::vector<EngineProcess>& out, std::vector<pid_t>& todo);

class WebProcessWatch {
public:
    struct Over {
        pid_t pid;
        std::string why;
    };

    explicit WebProcessWatch(WebProcessBudget budget = {}, pid_t root = 0);

    // The web processes past the budget now; `nowS` is a steady clock in seconds. A process
    // named once is not named again.
    std::vector<Over> sample(double nowS);
    // What the last sample saw.
    const std::vector<EngineProcess>& last() const { return last_; }

    // Waits up to `grace` for every engine process to end, running `pump` between looks (the
    // engine's main loop, whose last messages let the processes go); what is left then is
    // killed and waited for a little longer. Returns how many had to be killed.
    int endAll(std::chrono::milliseconds grace, const std::function<void()>& pump);

private:
    struct Cpu {
        double atS;
        double cpuS;
    };

    WebProcessBudget budget_;
    pid_t root_;
    std::map<pid_t, std::deque<Cpu>> history_;
    std::vector<pid_t> named_;
    std::vector<EngineProcess> last_;
    std::vector<pid_t> todo_;
};

}  // namespace rt
