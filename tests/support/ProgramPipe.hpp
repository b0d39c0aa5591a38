#pragma once
// The real program run over its automation pipe, as a client sees it: one JSON command a line
// in, one answer out. Tests define MORUNDA_EXE, the program's path.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

class ProgramPipe {
public:
    using Json = nlohmann::json;

    // `extra` flags follow the usual ones.
    explicit ProgramPipe(const std::string& saveDir, const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args = {MORUNDA_EXE,  "--offscreen", "--control",
                                         "--save-dir", saveDir,       "--seed",
                                         "1",          "--log-level", "warn"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            close(in[1]);
            close(out[0]);
            execv(MORUNDA_EXE, argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        toChild_ = in[1];
        fromChild_ = out[0];
    }
    ~ProgramPipe() {
        if (toChild_ >= 0) close(toChild_);
        if (fromChild_ >= 0) close(fromChild_);
        waitExit();
    }
    ProgramPipe(const ProgramPipe&) = delete;
    ProgramPipe& operator=(const ProgramPipe&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // One raw line (which need not be valid JSON) and its answer.
    Json sendLine(const std::string& line) {
        std::string data = line + "\n";
        if (write(toChild_, data.data(), data.size()) != static_cast<ssize_t>(data.size()))
            return {};
        std::string answer;
        if (!readLine(answer)) return {};
        return Json::parse(answer, nullptr, false);
    }
    Json send(const Json& command) { return sendLine(command.dump()); }

    Json frames(int n) { return send({{"cmd", "frames"}, {"n", n}}); }
    Json tap(const std::string& path) {
        Json answer = send({{"cmd", "tap"}, {"path", path}});
        EXPECT_EQ(answer["ok"], true) << path << ": " << answer.dump();
        return answer;
    }
    Json find(const std::string& path) { return send({{"cmd", "find"}, {"path", path}}); }
    Json main() { return send({{"cmd", "state"}})["main"]; }
    Json scene() { return send({{"cmd", "state"}})["scene"]; }
    int tutoFlg() { return main()["tutoFlg"].get<int>(); }
    bool shows(const std::string& path) { return find(path)["visible"] == true; }
    int frameOf(const std::string& path) { return find(path)["frame"].get<int>(); }
    Json sounds() { return send({{"cmd", "sounds"}})["events"]; }
    void exit() { EXPECT_EQ(send({{"cmd", "exit"}})["ok"], true); }

    // What came after the last answer, up to the end of the output.
    std::string rest() {
        std::string all = buffer_;
        char chunk[4096];
        while (waitReadable()) {
            ssize_t n = read(fromChild_, chunk, sizeof chunk);
            if (n <= 0) break;
            all.append(chunk, static_cast<size_t>(n));
        }
        return all;
    }

    // The program's exit code, once it has ended; -1 when it did not end normally.
    int waitExit() {
        int status = 0;
        if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_) return -1;
        pid_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    // A guard against a hung child, not a measure of speed.
    bool waitReadable() {
        pollfd p{fromChild_, POLLIN, 0};
        return poll(&p, 1, 60000) == 1;
    }

    bool readLine(std::string& line) {
        char chunk[4096];
        while (buffer_.find('\n') == std::string::npos) {
            if (!waitReadable()) return false;
            ssize_t n = read(fromChild_, chunk, sizeof chunk);
            if (n <= 0) return false;
            buffer_.append(chunk, static_cast<size_t>(n));
        }
        size_t end = buffer_.find('\n');
        line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return true;
    }

    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    std::string buffer_;
};
