#pragma once
// The system browser of the page: a new tab that knows nothing of the game (noopener). What
// the desktop refuses is refused here too, and what was opened is kept for the driver.

#include "runtime/sys/RecordingBrowser.hpp"

namespace rt {

class TabBrowser : public Browser {
public:
    explicit TabBrowser(Log& log) : log_(log), record_(log) {}
    bool open(std::string_view url) override;
    std::vector<std::string> takeUrls() { return record_.takeUrls(); }

private:
    Log& log_;
    RecordingBrowser record_;
};

}  // namespace rt
