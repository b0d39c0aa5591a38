#include "runtime/sdl/EventWait.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>

namespace {

using Steady = std::chrono::steady_clock;

double msSince(Steady::time_point start) {
    return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

// A wait on a display connection ends once the connection has something to read, and lasts
// its time when it has nothing (a pipe stands in for the connection).
TEST(EventWait, EndsWhenTheDisplayHasInputElseAtTheDeadline) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    rt::EventWait wait(fds[0]);
    Steady::time_point start = Steady::now();
    wait.wait(30);
    EXPECT_GE(msSince(start), 29.0);  // nothing to read: the whole wait

    ASSERT_EQ(write(fds[1], "x", 1), 1);
    start = Steady::now();
    wait.wait(60000);
    EXPECT_LT(msSince(start), 30000.0);  // input: at once, not after a minute
    close(fds[0]);
    close(fds[1]);
}

}  // namespace
