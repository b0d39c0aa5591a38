// Cold start to the first presented frame: the morunda program itself (as a player starts
// it, with its web engine), the game and the runtime alone built into a probe, against a bare
// SDL program that opens the same window on the renderer the game chooses; and the program's
// start to its factory screen, shown once the frame-rate gate has passed. Each run starts a
// fresh process; the kinds alternate.
//   bench_coldstart [runs]      (needs a display: scripts/run-benchmarks.sh starts Xvfb)

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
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

// Milliseconds from spawning the program to each moment it prints as CLOCK_MONOTONIC
// nanoseconds, one a line (its first presented frame, and for the game its factory screen);
// empty on failure.
std::vector<double> runTimes(const std::vector<std::string>& args) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // The probes' own chatter (audio drivers, log lines) would drown the result.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    long long start = nowNs();
    int rc = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return {};
    }
    std::string out;
    char buf[256];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    std::vector<double> times;
    for (size_t at = 0; at < out.size();) {
        size_t end = out.find('\n', at);
        if (end == std::string::npos) end = out.size();
        if (end > at)
            times.push_back(static_cast<double>(std::atoll(out.c_str() + at) - start) / 1e6);
        at = end + 1;
    }
    return times;
}

double runProbe(const std::vector<std::string>& args) {
    std::vector<double> t = runTimes(args);
    return t.empty() ? -1 : t.front();
}

int usage(const char* self, const char* arg) {
    std::fprintf(stderr,
                 "%s: unknown argument \"%s\"\nusage: %s [runs]   (runs: a whole number, "
                 "default 15; --bare, --runtime and --game are coldstart_probe's)\n",
                 self, arg, self);
    return 2;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double lowest(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

double highest(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 15;
    if (argc > 2) return usage(argv[0], argv[2]);
    if (argc > 1) {
        char* end = nullptr;
        long n = std::strtol(argv[1], &end, 10);
        if (end == argv[1] || *end != '\0' || n < 1 || n > 10000) return usage(argv[0], argv[1]);
        runs = static_cast<int>(n);
    }
    std::string self = argv[0];
    std::string dir = self.substr(0, self.rfind('/') + 1);
    std::string probe = dir + "coldstart_probe";
    // The runtime with the web engine linked in and views waiting, when it was built.
    std::string webProbe = dir + "../web/coldstart_web_probe";
    bool withWeb = access(webProbe.c_str(), X_OK) == 0;
    // The program itself, on a save of its own kept from run to run (a player's later start);
    // its hosts on this machine, where nothing answers.
    std::string saves = "/tmp/morunda-coldstart-program";
    const std::vector<std::string> program = {dir + "../../morunda", "--factory-time", "--device",
                                              "640x960:iOS",         "--save-dir",     saves,
                                              "--log-level",         "warn",           "--domain",
                                              "127.0.0.1",           "--push-domain",  "127.0.0.1"};
    mkdir(saves.c_str(), 0700);
    std::vector<double> bare, runtime, game, factory, probeGame, web;
    runProbe({probe, "--bare"});  // warm the file cache for all
    runProbe({probe, "--runtime"});
    runProbe({probe, "--game"});
    runTimes(program);
    if (withWeb) runProbe({webProbe});
    for (int i = 0; i < runs; ++i) {
        double b = runProbe({probe, "--bare"});
        std::vector<double> times = runTimes(program);
        double g = times.size() == 2 ? times[0] : -1;
        double p = runProbe({probe, "--game"});
        double r = runProbe({probe, "--runtime"});
        double w = withWeb ? runProbe({webProbe}) : 0;
        if (b < 0 || r < 0 || g < 0 || p < 0 || w < 0) {
            std::fprintf(stderr, "a probe failed (is there a display?)\n");
            return 1;
        }
        bare.push_back(b);
        runtime.push_back(r);
        game.push_back(g);
        factory.push_back(times[1]);
        probeGame.push_back(p);
        web.push_back(w);
    }
    double mb = median(bare), mr = median(runtime), mg = median(game);
    std::printf(
        "cold start to first frame, median of %d: game (morunda) %.1f ms [%.1f-%.1f], game in "
        "the probe %.1f ms, runtime alone %.1f ms, bare SDL on the game's renderer %.1f ms "
        "[%.1f-%.1f]; game - bare %.1f ms (goals: <= 300 ms, <= bare + 150 ms)\n",
        runs, mg, lowest(game), highest(game), median(probeGame), mr, mb, lowest(bare),
        highest(bare), mg - mb);
    std::printf(
        "cold start to the factory screen (past the frame-rate gate), median of %d: %.1f ms "
        "[%.1f-%.1f]\n",
        runs, median(factory), lowest(factory), highest(factory));
    if (withWeb) {
        double mw = median(web);
        std::printf(
            "with the web engine and seven views waiting: %.1f ms, %.1f ms more than the "
            "runtime alone (goal: <= 50 ms more)\n",
            mw, mw - mr);
    }
    return 0;
}
