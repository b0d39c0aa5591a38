#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/Log.hpp"
#include "runtime/sdl/FrameStats.hpp"

namespace {

double monotonicMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The window benchmark tells which frame took the input it sent at a known moment by the
// start each line gives: it must be that line's own frame's start, not the next one's.
TEST(FrameStats, EachLineIsAFramesCpuTimeAndItsStartOnTheMonotonicClock) {
    namespace fs = std::filesystem;
    fs::path file = fs::temp_directory_path() / ("frame_stats_test_" + std::to_string(getpid()));
    std::vector<double> before;
    {
        rt::Log log(rt::LogLevel::Off);
        rt::FrameStats stats(file.string(), log);
        for (int i = 0; i < 4; ++i) {
            before.push_back(monotonicMs());
            stats.frameStarted();
            usleep(3000);
        }
    }
    std::ifstream in(file);
    std::vector<std::pair<double, double>> lines;
    for (double cpu = 0, start = 0; in >> cpu >> start;) lines.emplace_back(cpu, start);
    fs::remove(file);
    // The last frame has no end yet: three lines for four starts.
    ASSERT_EQ(lines.size(), 3u);
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_GE(lines[i].first, 0.0) << i;
        EXPECT_GE(lines[i].second, before[i]) << i;
        EXPECT_LT(lines[i].second, before[i + 1]) << i;
    }
}

}  // namespace
