// Cold start to the first presented frame: the game on the desktop runtime, and the runtime
// alone, against a bare SDL program that opens the same window. Each run starts a fresh
// process; the kinds alternate.
//   bench_coldstart [runs]      (needs a display: scripts/run-benchmarks.sh starts Xvfb)

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

long long nowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// Milliseconds from spawning the probe to its first presented frame; negative on failure.
double runProbe(const std::string& probe, const char* mode) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // The probes' own chatter (audio drivers, log lines) would drown the result.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(probe.c_str()), const_cast<char*>(mode), nullptr};
    pid_t pid = 0;
    long long start = nowNs();
    int rc = posix_spawn(&pid, probe.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return -1;
    }
    char buf[64] = {};
    ssize_t n = read(fds[0], buf, sizeof buf - 1);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (n <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return static_cast<double>(std::atoll(buf) - start) / 1e6;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    std::string self = argv[0];
    std::string probe = self.substr(0, self.rfind('/') + 1) + "coldstart_probe";
    // The runtime with the web engine linked in and views waiting, when it was built.
    std::string webProbe = self.substr(0, self.rfind('/') + 1) + "../web/coldstart_web_probe";
    bool withWeb = access(webProbe.c_str(), X_OK) == 0;
    std::vector<double> bare, runtime, game, web;
    runProbe(probe, "--bare");  // warm the file cache for all
    runProbe(probe, "--runtime");
    runProbe(probe, "--game");
    if (withWeb) runProbe(webProbe, "--runtime");
    for (int i = 0; i < runs; ++i) {
        double b = runProbe(probe, "--bare");
        double g = runProbe(probe, "--game");
        double r = runProbe(probe, "--runtime");
        double w = withWeb ? runProbe(webProbe, "--runtime") : 0;
        if (b < 0 || r < 0 || g < 0 || w < 0) {
            std::fprintf(stderr, "a probe failed (is there a display?)\n");
            return 1;
        }
        bare.push_back(b);
        runtime.push_back(r);
        game.push_back(g);
        web.push_back(w);
    }
    double mb = median(bare), mr = median(runtime), mg = median(game);
    std::printf(
        "cold start to first frame, median of %d: game %.1f ms, runtime alone %.1f ms, "
        "bare SDL %.1f ms; game - bare %.1f ms (goals: <= 300 ms, <= bare + 150 ms)\n",
        runs, mg, mr, mb, mg - mb);
    if (withWeb) {
        double mw = median(web);
        std::printf(
            "with the web engine and seven views waiting: %.1f ms, %.1f ms more than the "
            "runtime alone (goal: <= 50 ms more)\n",
            mw, mw - mr);
    }
    return 0;
}
