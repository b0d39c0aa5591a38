// What the program echoes from outside (settings, flags, paths) reaches stderr and the log as
// one printable line: no terminal control sequence, no NUL, no line of its own.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ProgramRun.hpp"

namespace fs = std::filesystem;

namespace {

constexpr std::chrono::seconds BOUND{30};
// ESC with a colour, a window title sequence, and a newline that starts a fake line.
const std::string HOSTILE = "x\x1b[31m\x1b]0;t\x07\n[error] forged";
// The same text as a JSON string, with a NUL as well.
const std::string HOSTILE_JSON = R"(x\u001b[31m\u001b]0;t\u0007\n[error] forged\u0000z)";

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class EscapedOutput : public ::testing::Test {
protected:
    EscapedOutput() {
        std::string pattern = ::testing::TempDir() + "escaped-XXXXXX";
        if (::mkdtemp(pattern.data())) root_ = pattern;
        fs::create_directories(root_ / "saves");
        fs::create_directories(root_ / "config/morunda");
    }
    ~EscapedOutput() override { fs::remove_all(root_); }

    fs::path root_;
};

TEST_F(EscapedOutput, HostileTextIsEscapedWhereverItIsEchoed) {
    const fs::path settings = root_ / "settings.json";
    writeFile(settings, R"({"domain":")" + HOSTILE_JSON + R"(","push_domain":"p.example"})");
    writeFile(root_ / "config/morunda/settings.json",
              R"({"pause_music_unfocused":")" + HOSTILE_JSON + R"("})");
    const std::string saves = (root_ / "saves").string();
    const std::map<std::string, std::optional<std::string>> playerConfig = {
        {"XDG_CONFIG_HOME", (root_ / "config").string()}};
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::map<std::string, std::optional<std::string>> env;
        int exitCode;
        const char* said;  // the message, up to the echoed text
    };
    const Case cases[] = {
        {"domain setting",
         {"--frames", "1", "--save-dir", saves},
         {{"MORUNDA_SETTINGS_FILE", settings.string()}},
         2,
         "setting \"domain\": \"x\\x1b[31m"},
        {"--domain", {"--frames", "1", "--domain", HOSTILE}, {}, 2, "\"x\\x1b[31m"},
        {"--device", {"--frames", "1", "--device", "640x960" + HOSTILE}, {}, 2, "640x960x\\x1b"},
        {"music setting",
         {"--frames", "1", "--save-dir", saves},
         playerConfig,
         0,
         "\"pause_music_unfocused\" is \"x\\x1b[31m"},
        {"screenshot path",
         {"--frames", "1", "--save-dir", saves, "--screenshot",
          (root_ / "none" / (HOSTILE + ".png")).string()},
         {},
         1,
         "render: cannot write "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramResult run = runProgram(c.args, c.env, BOUND);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("\\n[error] forged"), std::string::npos) << run.output;
        // Nothing but whole lines of printable text.
        for (char ch : run.output) {
            const auto byte = static_cast<unsigned char>(ch);
            ASSERT_TRUE(ch == '\n' || (byte >= 0x20 && byte != 0x7f)) << static_cast<int>(byte);
        }
        std::istringstream lines(run.output);
        for (std::string line; std::getline(lines, line);)
            EXPECT_FALSE(line.starts_with("[error] forged")) << run.output;
    }
}

}  // namespace
