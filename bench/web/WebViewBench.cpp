// The web views on the real engine, against morunda-portal on 127.0.0.1:
//   Frame/0, Frame/7   one whole offscreen frame (input, timers, the engine's pump, render)
//                      with no view and with seven idle views showing the portal's ad pages:
//                      the difference is what seven idle views add to the 41.7 ms frame
//   Loading            seven views made before the first frame, as at the game's start, then
//                      frames paced at 24 per second until all show: how long that took, the
//                      longest frame (the engine's start included), and the memory (PSS) of
//                      this process and of the engine's child processes before and after
//   Reloading          the same on the running engine, after two seconds at rest: seven new
//                      views, until all show
//   bench_webviews     (needs a display: scripts/run-benchmarks.sh starts Xvfb)

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "PortalProcess.hpp"
#include "runtime/offscreen/OffscreenRuntime.hpp"
#include "runtime/web/WebEngineViews.hpp"

namespace {

using Clock = std::chrono::steady_clock;

struct Slot {
    const char* path;
    rt::Rect area;
};

// The five banner slots and the two panels as the game places them.
const Slot SLOTS[] = {
    {"/ad/morunda/morunda_fotter.php?app_id=60&v_no=1.1.0", {0, 860, 640, 100}},
    {"/ad/morunda/morunda_icon.php?app_id=60&icon_no=1&v_no=1.1.0", {70, 664, 90, 90}},
    {"/ad/morunda/morunda_icon.php?app_id=60&icon_no=2&v_no=1.1.0&width=80", {20, 110, 100, 100}},
    {"/ad/morunda/morunda_300_250.php?app_id=60&v_no=1.1.0", {170, 700, 300, 250}},
    {"/ad/morunda/morunda_600_500.php?app_id=60&v_no=1.1.0", {40, 200, 560, 467}},
    {"/app_cm/300x250_disp.php?app_id=60&v_no=1.1.0", {80, 235, 480, 400}},
    {"/prof/index.php?app_id=60&v_no=1.1.0&width=620&height=840", {10, 110, 620, 840}},
};

// Proportional set size in kB of one process, from smaps_rollup.
long pssKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("Pss:", 0) == 0) return std::stol(line.substr(4));
    }
    return 0;
}

pid_t parentOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), {});
    size_t close = all.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(all.substr(close + 2));
    char state = 0;
    pid_t ppid = 0;
    rest >> state >> ppid;
    return ppid;
}

// This process and every descendant but `except` (the portal is not the engine's).
long familyPssKb(pid_t except) {
    std::vector<pid_t> all;
    if (DIR* d = opendir("/proc")) {
        while (dirent* e = readdir(d)) {
            pid_t pid = std::atoi(e->d_name);
            if (pid > 0) all.push_back(pid);
        }
        closedir(d);
    }
    long total = 0;
    pid_t self = getpid();
    for (pid_t pid : all) {
        for (pid_t p = pid; p > 1 && p != except; p = parentOf(p)) {
            if (p != self) continue;
            total += pssKb(pid);
            break;
        }
    }
    return total;
}

struct Bench {
    // The engine starts after the first frame, as in the game: the first load() covers it.
    Bench() : runtime(options()) {}
    static rt::RuntimeOptions options() {
        rt::RuntimeOptions o;
        o.saveDir = (std::filesystem::temp_directory_path() / "morunda-bench-web").string();
        o.renderEveryFrame = true;
        o.logLevel = rt::LogLevel::Warn;
        o.webViews = [](rt::Log& log) { return std::make_unique<rt::WebEngineViews>(log); };
        return o;
    }
    static bool shows(const rt::WebView& v) { return v.pixels() != nullptr; }

    // Views for the first n slots, loading; returns the longest paced frame in ms until all
    // show (or 20 s pass), and keeps in shownMs how long until they did.
    double load(size_t n) {
        views.clear();
        for (size_t i = 0; i < n; ++i) {
            auto v = runtime.web().create();
            v->setViewport(SLOTS[i].area);
            v->loadURL(portal.url(SLOTS[i].path));
            views.push_back(std::move(v));
        }
        double longest = 0;
        auto first = Clock::now();
        auto next = first;
        shownMs = -1;
        for (int frame = 0; frame < 24 * 20; ++frame) {
            std::this_thread::sleep_until(next);
            next += std::chrono::microseconds(41667);
            auto start = Clock::now();
            runtime.runFrames(1);
            longest = std::max(
                longest, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            bool all = true;
            for (auto& v : views) all = all && shows(*v);
            if (!all) continue;
            shownMs = std::chrono::duration<double, std::milli>(Clock::now() - first).count();
            break;
        }
        // A few more for the pages' images and last paints.
        for (int i = 0; i < 24; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            runtime.runFrames(1);
        }
        return longest;
    }

    PortalProcess portal;
    rt::OffscreenRuntime runtime;
    std::vector<std::shared_ptr<rt::WebView>> views;
    double shownMs = -1;
};

Bench& bench() {
    static Bench b;
    return b;
}

void Loading(benchmark::State& state) {
    Bench& b = bench();
    long before = familyPssKb(0);
    double longest = 0;
    for (auto _ : state) longest = b.load(7);
    long after = familyPssKb(0);
    state.counters["all_shown_ms"] = b.shownMs;
    state.counters["longest_frame_ms"] = longest;
    state.counters["pss_before_MB"] = static_cast<double>(before) / 1024.0;
    state.counters["pss_with_7_views_MB"] = static_cast<double>(after) / 1024.0;
}
BENCHMARK(Loading)->Iterations(1)->Unit(benchmark::kMillisecond);

void Reloading(benchmark::State& state) {
    Bench& b = bench();
    if (b.views.empty()) b.load(7);
    for (int i = 0; i < 48; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        b.runtime.runFrames(1);
    }
    double longest = 0;
    for (auto _ : state) longest = b.load(7);
    state.counters["all_shown_ms"] = b.shownMs;
    state.counters["longest_frame_ms"] = longest;
}
BENCHMARK(Reloading)->Iterations(1)->Unit(benchmark::kMillisecond);

void Frame(benchmark::State& state) {
    Bench& b = bench();
    auto n = static_cast<size_t>(state.range(0));
    b.load(n);
    for (auto _ : state) b.runtime.runFrames(1);
    state.counters["views"] = static_cast<double>(n);
}
BENCHMARK(Frame)->Arg(0)->Arg(7)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
