#include "runtime/sdl/FrameStats.hpp"

#include <time.h>

#include <cstdio>

#include "runtime/Log.hpp"
#include "runtime/OutputFile.hpp"

namespace rt {

namespace {

// Room for more than an hour of frames at 24 a second, kept for the whole run.
constexpr size_t RESERVED_FRAMES = 100000;

int64_t processCpuNanos() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

}  // namespace

FrameStats::FrameStats(std::string file, Log& log) : file_(std::move(file)), log_(log) {
    if (file_.empty()) return;
    // Value-initialised, so every page is written now rather than a page every few hundred
    // frames while a benchmark watches the process's memory.
    frames_.resize(RESERVED_FRAMES);
}

FrameStats::~FrameStats() {
    if (file_.empty()) return;
    std::string error;
    FilePtr out = openOutputFile(file_, error);
    bool ok = out != nullptr;
    for (size_t i = 0; ok && i < count_; ++i)
        ok = std::fprintf(out.get(), "%.15g %.15g\n", static_cast<double>(frames_[i].cpuMicros),
                          frames_[i].startMs) > 0;
    if (out && std::fclose(out.release()) != 0) ok = false;
    if (!ok) log_.error("frame stats: cannot write " + file_ + (error.empty() ? "" : ": " + error));
}

void FrameStats::frameStarted() {
    if (file_.empty()) return;
    int64_t now = processCpuNanos();
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    double startMs = static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
    if (lastNanos_ >= 0 && count_ < frames_.size())
        frames_[count_++] = {static_cast<float>(now - lastNanos_) / 1000.0f, lastStartMs_};
    lastNanos_ = now;
    lastStartMs_ = startMs;
}

}  // namespace rt
