#pragma once
// A browser that only writes down what it was asked to open, refusing what SdlBrowser
// refuses. For the offscreen backend and tests.

#include <string>
#include <vector>

#include "runtime/Browser.hpp"
#include "runtime/Log.hpp"

namespace rt {

class RecordingBrowser : public Browser {
public:
    explicit RecordingBrowser(Log& log) : log_(log) {}
    bool open(std::string_view url) override;

    // Addresses opened since the last call, oldest first.
    std::vector<std::string> takeUrls();

private:
    Log& log_;
    std::vector<std::string> urls_;
};

}  // namespace rt
