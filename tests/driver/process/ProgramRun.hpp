#pragma once
// One run of the real program with given flags and environment: its exit code and what it
// wrote, with a bound on how long it may take so that a hang fails the test instead of
// stalling it.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct ProgramResult {
    int exitCode = -1;  // -1: killed, or did not end within the bound
    bool timedOut = false;
    std::string output;  // stdout and stderr together
};

// `env`: variables to set; a value of nullopt unsets the variable. `maxFileBytes`, when
// given, is the largest file the program may write (a disk that is full for it).
inline ProgramResult runProgram(const std::vector<std::string>& args,
                                const std::map<std::string, std::optional<std::string>>& env = {},
                                std::chrono::seconds bound = std::chrono::seconds(60),
                                std::optional<rlim_t> maxFileBytes = std::nullopt) {
    ProgramResult result;
    int out[2];
    if (pipe(out) != 0) return result;
    pid_t pid = fork();
    if (pid == 0) {
        int devNull = open("/dev/null", O_RDONLY);
        dup2(devNull, STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        close(out[0]);
        if (maxFileBytes) {
            // A write past the limit then fails with EFBIG instead of killing the program.
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit{*maxFileBytes, *maxFileBytes};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        for (const auto& [name, value] : env) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        std::vector<char*> argv{const_cast<char*>(MORUNDA_EXE)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(MORUNDA_EXE, argv.data());
        _exit(127);
    }
    close(out[1]);
    auto deadline = std::chrono::steady_clock::now() + bound;
    char chunk[4096];
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{out[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) != 1) {
            result.timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        ssize_t n = read(out[0], chunk, sizeof chunk);
        if (n <= 0) break;
        result.output.append(chunk, static_cast<size_t>(n));
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!result.timedOut && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    return result;
}
