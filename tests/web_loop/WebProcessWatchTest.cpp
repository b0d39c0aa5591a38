// The watch on the engine's processes, on children of the test's own that take the engine's
// names: one that spins, one that holds memory, one that idles, and one that is not the
// engine's at all.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "AllocCounter.hpp"
#include "runtime/web/WebProcessWatch.hpp"

namespace {

enum class Does { Spin, HoldMemory, Idle, ExitSoon };

// A child named `name` that does one thing until killed. Only system calls after fork.
pid_t child(const char* name, Does what) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    prctl(PR_SET_NAME, name);
    switch (what) {
        case Does::Spin:
            for (;;) asm volatile("");
        case Does::HoldMemory: {
            size_t bytes = size_t{96} << 20;
            void* p =
                mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p != MAP_FAILED) memset(p, 1, bytes);
            for (;;) pause();
        }
        case Does::Idle:
            for (;;) pause();
        case Does::ExitSoon:
            usleep(50 * 1000);
            _exit(0);
    }
    _exit(0);
}

class WebProcessWatchTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (pid_t pid : children) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    // Returns once the child goes by its new name.
    pid_t start(const char* name, Does what) {
        pid_t pid = child(name, what);
        children.push_back(pid);
        for (int i = 0; i < 1000 && !named(pid, name); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return pid;
    }
    static bool named(pid_t pid, const char* name) {
        std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
        std::string comm;
        return std::getline(in, comm) && comm == name;
    }
    static double nowS() {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    std::vector<pid_t> children;
};

bool lists(const std::vector<rt::EngineProcess>& all, pid_t pid) {
    return std::any_of(all.begin(), all.end(), [&](const auto& p) { return p.pid == pid; });
}

TEST_F(WebProcessWatchTest, NamesOnlyTheWebProcessPastItsBudgetAndOnlyOnce) {
    pid_t spinning = start("WebKitWebProces", Does::Spin);
    pid_t holding = start("WebKitWebProces", Does::HoldMemory);
    pid_t quiet = start("WebKitWebProces", Does::Idle);
    pid_t network = start("WebKitNetworkPr", Does::Spin);
    pid_t other = start("xdg-open", Does::Idle);
    rt::WebProcessWatch watch({0.5, 1.0, 64});

    std::vector<rt::WebProcessWatch::Over> named;
    for (int i = 0; i < 40 && named.size() < 2; ++i) {
        for (auto& over : watch.sample(nowS())) named.push_back(over);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(named.size(), 2u);
    std::sort(named.begin(), named.end(), [](auto& a, auto& b) { return a.why < b.why; });
    std::vector<pid_t> pids{named[0].pid, named[1].pid};
    EXPECT_TRUE(std::count(pids.begin(), pids.end(), spinning)) << named[0].why;
    EXPECT_TRUE(std::count(pids.begin(), pids.end(), holding)) << named[1].why;
    for (auto& over : named) {
        const char* expected = over.pid == spinning ? "of a core" : "MB of memory";
        EXPECT_NE(over.why.find(expected), std::string::npos) << over.why;
    }
    // The spinning network process is the engine's, but no page's: never named.
    const auto& seen = watch.last();
    EXPECT_TRUE(lists(seen, network));
    EXPECT_TRUE(lists(seen, quiet));
    EXPECT_FALSE(lists(seen, other));
    // Named once: the owner has ended it already.
    for (int i = 0; i < 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_TRUE(watch.sample(nowS()).empty());
    }
}

TEST_F(WebProcessWatchTest, ABriefBusySpellIsNoBudgetPassed) {
    start("WebKitWebProces", Does::Spin);
    rt::WebProcessWatch watch({0.5, 3.0, 1 << 20});
    // Under the window the spell is too short to tell.
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(watch.sample(nowS()).empty());
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

TEST_F(WebProcessWatchTest, TheEndWaitsForProcessesThatEndAndKillsTheOnesThatDoNot) {
    start("WebKitNetworkPr", Does::ExitSoon);
    rt::WebProcessWatch watch;
    int pumps = 0;
    // The child ends on its own; its parent's wait is what the pump stands for here.
    auto reap = [&] {
        ++pumps;
        while (waitpid(-1, nullptr, WNOHANG) > 0) {
        }
    };
    EXPECT_EQ(watch.endAll(std::chrono::milliseconds(1000), reap), 0);
    EXPECT_GT(pumps, 0);

    pid_t stuck = start("WebKitWebProces", Does::Spin);
    auto began = std::chrono::steady_clock::now();
    EXPECT_EQ(watch.endAll(std::chrono::milliseconds(200), reap), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(1));
    EXPECT_NE(kill(stuck, 0), 0) << "still there";
    EXPECT_TRUE(rt::engineProcessesOf(getpid()).empty());
}

}  // namespace

// The watch samples once a second on the game thread: once its lists have their room, a
// sample allocates nothing.
TEST_F(WebProcessWatchTest, ASampleAllocatesNothingOnceWarm) {
    start("WebKitWebProces", Does::Idle);
    start("WebKitNetworkPr", Does::Idle);
    rt::WebProcessWatch watch;
    for (int i = 0; i < 2; ++i) watch.sample(nowS());
    const uint64_t before = testsupport::threadAllocationCount();
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(watch.sample(nowS()).empty());
    EXPECT_EQ(testsupport::threadAllocationCount() - before, 0u);
    EXPECT_EQ(watch.last().size(), 2u);
}
