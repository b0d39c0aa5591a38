// A display that goes away ends the game, and the game says so: the window's and the offscreen
// web engine's X connections alike.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "ProgramRun.hpp"

namespace fs = std::filesystem;

namespace {

// An Xvfb on a display it picks itself, ended after `life`.
class ShortLivedDisplay {
public:
    explicit ShortLivedDisplay(std::chrono::milliseconds life) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            int devNull = open("/dev/null", O_WRONLY);
            dup2(devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-displayfd",
                   fd.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char number[16] = {};
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 20000) == 1 && read(fds[0], number, sizeof number - 1) > 0)
            display_ = std::string(":") + std::to_string(std::atoi(number));
        close(fds[0]);
        ender_ = std::thread([this, life] {
            std::this_thread::sleep_for(life);
            kill(pid_, SIGTERM);
        });
    }
    ~ShortLivedDisplay() {
        if (ender_.joinable()) ender_.join();
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    const std::string& name() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
    std::thread ender_;
};

TEST(DisplayLoss, TheGameSaysWhyWhenItsDisplayGoesAway) {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "no Xvfb";
    std::string pattern = ::testing::TempDir() + "display-loss-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path saves = pattern;
    // Offscreen, the driver is given more seconds of frames (paced in real time) than the
    // display lives.
    std::string frames;
    for (int i = 0; i < 120; ++i) frames += "{\"cmd\":\"frames\",\"n\":24}\n";
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"window", {"--save-dir", saves.string()}},
        {"offscreen engine",
         {"--control", "--web-engine", "--save-dir", saves.string(), "--log-level", "warn"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShortLivedDisplay display(std::chrono::seconds(6));
        ASSERT_FALSE(display.name().empty());
        ProgramResult run =
            runProgram(c.args, {{"DISPLAY", display.name()}}, std::chrono::seconds(60),
                       std::nullopt, c.args[0] == "--control" ? frames : "");
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find("exiting: the connection to the X display " + display.name() +
                                  " was lost"),
                  std::string::npos)
            << run.output;
    }
    fs::remove_all(saves);
}

}  // namespace
