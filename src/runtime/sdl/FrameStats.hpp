#pragma once
// The process CPU time of every frame of a desktop run (all threads, from one frame's start to
// the next), written to a file at the end for the benchmarks: a line a frame, its microseconds
// and the monotonic clock's milliseconds at its start (so a frame can be matched with input
// sent at a known moment). Recording a frame allocates nothing.

#include <cstdint>
#include <string>
#include <vector>

namespace rt {

class Log;

class FrameStats {
public:
    // An empty file name records nothing.
    FrameStats(std::string file, Log& log);
    ~FrameStats();
    FrameStats(const FrameStats&) = delete;
    FrameStats& operator=(const FrameStats&) = delete;

    // At the start of each frame.
    void frameStarted();

private:
    std::string file_;
    Log& log_;
    std::vector<float> cpuMicros_;
    std::vector<double> startMs_;
    int64_t lastNanos_ = -1;
    double lastStartMs_ = 0;
};

}  // namespace rt
