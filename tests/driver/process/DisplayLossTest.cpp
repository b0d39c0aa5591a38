// A display that goes away ends the game, and the game says so: the window's and the offscreen
// web engine's X connections alike.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <vector>

#include "ProgramRun.hpp"

namespace fs = std::filesystem;

namespace {

// An Xvfb on a display it picks itself.
class Display {
public:
    Display() {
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
            name_ = std::string(":") + std::to_string(std::atoi(number));
        close(fds[0]);
    }
    ~Display() { end(); }
    void end() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

struct Ending {
    int exitCode = -1;  // -1: still running at the bound, or killed
    std::string output;
};

// Runs the program on `display`, feeding its driver frames when `control`, ends the display
// once the web engine has loaded or failed a page (it is on the display then), and waits for
// the end.
Ending loseDisplayUnder(const std::vector<std::string>& args, Display& display, bool control) {
    Ending ending;
    int out[2], in[2];
    if (pipe(out) != 0 || pipe(in) != 0) return ending;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        close(in[1]);
        close(out[0]);
        setenv("DISPLAY", display.name().c_str(), 1);
        unsetenv("SDL_VIDEODRIVER");
        std::vector<char*> argv{const_cast<char*>(MORUNDA_EXE)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(MORUNDA_EXE, argv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    signal(SIGPIPE, SIG_IGN);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    char chunk[4096];
    while (std::chrono::steady_clock::now() < giveUp) {
        if (control) {
            const std::string frames = "{\"cmd\":\"frames\",\"n\":6}\n";
            if (write(in[1], frames.data(), frames.size()) < 0) {
                // Its input is closed: it is ending.
            }
        }
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, 200) == 1) {
            ssize_t n = read(out[0], chunk, sizeof chunk);
            if (n <= 0) break;
            ending.output.append(chunk, static_cast<size_t>(n));
        }
        if (ending.output.find("web view: load") != std::string::npos) display.end();
        if (ending.output.find("GTK cannot start") != std::string::npos) break;
    }
    close(in[1]);
    close(out[0]);
    // Its output may end a moment before the process does.
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 100 && (ended = waitpid(pid, &status, WNOHANG)) == 0; ++i) usleep(50000);
    if (ended == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return ending;
    }
    if (WIFEXITED(status)) ending.exitCode = WEXITSTATUS(status);
    return ending;
}

TEST(DisplayLoss, TheGameSaysWhyWhenItsDisplayGoesAway) {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "no Xvfb";
    std::string pattern = ::testing::TempDir() + "display-loss-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path saves = pattern;
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool control;
    };
    const Case cases[] = {
        {"window", {"--save-dir", saves.string()}, false},
        {"offscreen engine", {"--control", "--web-engine", "--save-dir", saves.string()}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // On a loaded machine GTK now and then fails to open a display that has just come up;
        // then there is no engine connection to lose, and the case is run again on a new one.
        std::string name;
        Ending ending;
        for (int attempt = 0; attempt < 3; ++attempt) {
            Display display;
            ASSERT_FALSE(display.name().empty());
            name = display.name();
            ending = loseDisplayUnder(c.args, display, c.control);
            if (ending.output.find("GTK cannot start") == std::string::npos) break;
        }
        EXPECT_EQ(ending.exitCode, 1) << ending.output;
        EXPECT_NE(
            ending.output.find("exiting: the connection to the X display " + name + " was lost"),
            std::string::npos)
            << ending.output;
    }
    fs::remove_all(saves);
}

}  // namespace
