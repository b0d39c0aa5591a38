// Started by the cold-start benchmark: the desktop runtime as the game program builds it,
// with the web engine linked in and seven views created and loading before the first frame
// (as Main's start-up does); prints the CLOCK_MONOTONIC time of the first presented frame in
// nanoseconds and exits.
//   coldstart_web_probe

#include <time.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "runtime/sdl/SdlRuntime.hpp"
#include "runtime/web/WebEngineViews.hpp"

int main() {
    rt::RuntimeOptions o;
    o.device.screenWidth = 640;
    o.device.screenHeight = 960;
    o.deviceGiven = true;
    o.logLevel = rt::LogLevel::Warn;
    o.saveDir = (std::filesystem::temp_directory_path() / "morunda-coldstart").string();
    o.webViews = [](rt::Log& log) { return std::make_unique<rt::WebEngineViews>(log); };
    rt::SdlRuntime runtime(o);
    std::vector<std::shared_ptr<rt::WebView>> views;
    for (int i = 0; i < 7; ++i) {
        views.push_back(runtime.platform().web.create());
        views.back()->setViewport(rt::Rect{0, 860, 640, 100});
        views.back()->loadURL("http://127.0.0.1:9/ad");
    }
    runtime.runOneFrame();
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    std::printf("%lld\n", static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec);
    std::fflush(stdout);
    return 0;
}
