// A process that saves in a loop is killed at random moments; the record must always load,
// whole, and never older than the last write the process reported as done.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <random>

#include <gtest/gtest.h>

#include "StoreFiles.hpp"
#include "runtime/Log.hpp"
#include "runtime/store/FileStore.hpp"

namespace {

using rt::Value;
using Clock = std::chrono::steady_clock;

constexpr int KILLS = 250;

int32_t counterOf(const rt::Record& record) {
    const Value* v = record.get("counter");
    return v && v->type() == Value::Type::Int ? v->rawInt() : -1;
}

// Every element of every array must hold the counter: a record mixed from two writes fails.
bool isWhole(const rt::Record& record, int32_t counter) {
    for (const char* key : {"souchiNumArray", "floorItemBuyFlgArray"}) {
        const Value* v = record.get(key);
        if (!v || !v->array()) return false;
        for (const Value& element : *v->array()) {
            const Value& leaf = element.array() ? element.array()->at(0) : element;
            if (leaf.type() != Value::Type::Int || leaf.rawInt() != counter) return false;
        }
    }
    return true;
}

// The child: continues from what it loads, reports each write once it is on disk.
[[noreturn]] void saveForever(const std::string& folder, int reportFd) {
    rt::Log log(rt::LogLevel::Off);
    rt::FileStore store(folder, log);
    rt::Record& record = store.open("rec");
    int32_t counter = counterOf(record);
    store_test::fillGameSized(record, 0);
    for (;;) {
        ++counter;
        record.set("counter", counter);
        record.set("souchiNumArray", store_test::intArray(13, counter));
        record.set("floorItemBuyFlgArray", Value::makeArray(13, store_test::intArray(3, counter)));
        record.flush();
        store.waitIdle();
        if (::write(reportFd, &counter, sizeof counter) != sizeof counter) ::_exit(1);
    }
}

// Reads reports until the deadline (or until the pipe closes at none), keeping the newest;
// with `once`, returns after the first report.
void readReports(int fd, Clock::time_point* deadline, int32_t& newest, bool once = false) {
    for (;;) {
        int timeout = -1;
        if (deadline) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now());
            if (left.count() <= 0) return;
            timeout = static_cast<int>(left.count());
        }
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, timeout) <= 0) continue;
        int32_t value = 0;
        ssize_t n = ::read(fd, &value, sizeof value);
        if (n == 0 || (n < 0 && errno != EINTR)) return;
        if (n == sizeof value) newest = std::max(newest, value);
        if (once) return;
    }
}

TEST(StoreKill, EveryKillLeavesTheLastCompletedWriteOrNewer) {
    store_test::TempFolder folder;
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> pauseMicros(0, 12000);
    int32_t heard = -1;
    int roundsWithProgress = 0;
    for (int round = 0; round < KILLS; ++round) {
        SCOPED_TRACE(round);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            saveForever(folder.path(), fds[1]);
        }
        ::close(fds[1]);
        int32_t before = heard;
        // Most kills come a random while after the child's first write, so they land among
        // writes however slow its start is; the others anywhere from the fork on.
        if (round % 8 != 0) {
            auto startLimit = Clock::now() + std::chrono::seconds(5);
            while (heard == before && Clock::now() < startLimit)
                readReports(fds[0], &startLimit, heard, true);
        }
        auto deadline = Clock::now() + std::chrono::microseconds(pauseMicros(rng));
        readReports(fds[0], &deadline, heard);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        readReports(fds[0], nullptr, heard);
        ::close(fds[0]);
        roundsWithProgress += heard > before;

        rt::Log log(rt::LogLevel::Off);
        rt::FileStore store(folder.path(), log);
        const rt::Record& record = store.open("rec");
        int32_t loaded = counterOf(record);
        ASSERT_GE(loaded, heard);
        if (loaded >= 0) {
            ASSERT_TRUE(isWhole(record, loaded));
        }
        ASSERT_FALSE(log.contains("damaged"));
    }
    // The kills must have landed among the writes, not all before the first one.
    EXPECT_GT(roundsWithProgress, KILLS / 2);
}

}  // namespace
