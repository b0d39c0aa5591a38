// The whole program over its pipes, as an automation client sees it.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

using Json = nlohmann::json;

namespace {

// A running `morunda --offscreen --control`, its stdin and stdout as pipes.
class ControlledProgram {
public:
    explicit ControlledProgram(const std::string& saveDir) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            close(in[1]);
            close(out[0]);
            execl(MORUNDA_EXE, MORUNDA_EXE, "--offscreen", "--control", "--save-dir",
                  saveDir.c_str(), "--seed", "1", "--log-level", "warn",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        toChild_ = in[1];
        fromChild_ = out[0];
    }
    ~ControlledProgram() {
        if (toChild_ >= 0) close(toChild_);
        if (fromChild_ >= 0) close(fromChild_);
        if (pid_ > 0) waitExit();
    }

    bool started() const { return pid_ > 0; }

    Json send(const std::string& line) {
        std::string data = line + "\n";
        if (write(toChild_, data.data(), data.size()) != static_cast<ssize_t>(data.size()))
            return {};
        std::string answer;
        if (!readLine(answer)) return {};
        return Json::parse(answer, nullptr, false);
    }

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

TEST(MorundaProcess, PlaysThroughTheControlPipe) {
    auto dir = std::filesystem::temp_directory_path() / "morunda-process-test";
    std::filesystem::remove_all(dir);
    {
        ControlledProgram program(dir.string());
        ASSERT_TRUE(program.started());

        Json frames = program.send(R"({"cmd":"frames","n":30})");
        EXPECT_EQ(frames["ok"], true) << frames.dump();
        EXPECT_EQ(frames["frame"], 30);

        Json before = program.send(R"({"cmd":"state"})");
        EXPECT_EQ(before["ok"], true);
        EXPECT_EQ(before["screen"], "GameScene");
        EXPECT_TRUE(before["main"].contains("money"));
        EXPECT_EQ(before["main"]["fpsOkFlg"], 1);

        // A new game opens on the tutorial's first page: closing it moves to the story.
        Json tap = program.send(R"({"cmd":"tap","path":"tuto_pop.close_btn"})");
        EXPECT_EQ(tap["ok"], true) << tap.dump();
        EXPECT_TRUE(tap["x"].is_number());
        EXPECT_TRUE(tap["y"].is_number());

        program.send(R"({"cmd":"frames","n":2})");
        Json after = program.send(R"({"cmd":"state"})");
        EXPECT_EQ(after["screen"], "GameScene");
        EXPECT_EQ(after["main"]["tutoFlg"], 1);

        Json bad = program.send("{oops");
        EXPECT_EQ(bad["ok"], false);

        EXPECT_EQ(program.send(R"({"cmd":"exit"})")["ok"], true);
        EXPECT_EQ(program.rest(), "");  // nothing else on stdout
        EXPECT_EQ(program.waitExit(), 0);
    }
    // The exit saved the record.
    EXPECT_TRUE(std::filesystem::exists(dir / "morunda.sav"));
    std::filesystem::remove_all(dir);
}

}  // namespace
