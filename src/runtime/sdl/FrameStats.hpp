#pragma once
// The process CPU time of every frame of a desktop run (all threads, from one frame's start to
// the next), written to a file at the end for the benchmarks: a line a frame, its microseconds
// and the monotonic clock's milliseconds at its start (so a frame can be matched with input
// sent at a known moment). Recording a frame allocates nothing and touches no new page: the
// record's memory is all resident from the start, so it shows in no measure of memory growth.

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
    struct Frame {
        float cpuMicros;
        double startMs;
    };
    std::vector<Frame> frames_;
    size_t count_ = 0;
    int64_t lastNanos_ = -1;
    double lastStartMs_ = 0;
};

}  // namespace rt
