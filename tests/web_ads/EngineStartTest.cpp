/*
 * Points the web views at an engine module path that does not exist and follows one accepted load
 * to its single error, after which old and new views alike refuse loads.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "runtime/web/WebEngineViews.hpp"

namespace {

// A machine where the engine cannot start: the game plays on with empty ad places.
TEST(WebEngineStart, WithoutItsModuleWaitingLoadsFailAndLaterOnesAreRefused) {
    rt::Log log(rt::LogLevel::Off);
    rt::WebEngineViews web(log, "/nonexistent/morunda_webkit.so");
    auto view = web.create();
    std::vector<std::string> errors;
    view->onError = [&](const std::string& e) { errors.push_back(e); };
    EXPECT_TRUE(view->loadURL("http://127.0.0.1:9/ad"));
    // A refused load reports through its return value alone: the error count below covers just the
    // accepted one.
    EXPECT_FALSE(view->loadURL("file:///etc/passwd"));
    // Nothing starts before the first frame.
    for (int i = 0; i < 5; ++i) web.pump();
    EXPECT_TRUE(errors.empty());
    web.firstFrameShown();
    // 500 passes with 2 ms between them bound the wait to about a second.
    for (int i = 0; i < 500 && !web.engineFailed(); ++i) {
        web.pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(web.engineFailed());
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_FALSE(view->loadURL("http://127.0.0.1:9/ad"));
    EXPECT_FALSE(web.create()->loadURL("http://127.0.0.1:9/ad"));
    int lines = 0;
    for (const auto& line : log.lines())
        lines += line.find("web engine module") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

}  // namespace
