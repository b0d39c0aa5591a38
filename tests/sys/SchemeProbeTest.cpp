/*
 * Checks how the program decides whether some application can open a URL scheme. Input is first
 * reduced to a bare lower-case scheme, which is then looked up either in a fixed list or through
 * GIO's desktop associations. For GIO the fixture lays out a small desktop of its own, with
 * application entries and association files, and the environment must point there before the first
 * question is asked.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "ScopedEnv.hpp"
#include "runtime/sys/FixedSchemeProbe.hpp"
#include "runtime/sys/GioSchemeProbe.hpp"
#include "runtime/sys/SchemeName.hpp"

namespace {

namespace fs = std::filesystem;

// Everything from the first ":" on is dropped. What is left must start with a letter and hold only
// letters, digits, "+", "-" or ".", so "1fb" and "fb" with a line break fail. The run of 65
// letters is refused for its length alone.
TEST(SchemeNameTest, ReducesInputToALowerCaseScheme) {
    struct Case {
        std::string input;
        std::optional<std::string> scheme;
    };
    const std::vector<Case> cases = {
        {"fb", "fb"},
        {"fb://", "fb"},
        {"LINE:", "line"},
        {"twitter://post?message=testtest", "twitter"},
        {"x-my+app.2", "x-my+app.2"},
        {"", std::nullopt},
        {"://", std::nullopt},
        {"1fb", std::nullopt},
        {"f b", std::nullopt},
        {"fb\n", std::nullopt},
        {"../etc/passwd", std::nullopt},
        {"\xe3\x81\x82", std::nullopt},
        {std::string(65, 'a'), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(rt::schemeName(c.input), c.scheme) << c.input;
}

TEST(FixedSchemeProbeTest, AnswersFromItsList) {
    rt::FixedSchemeProbe probe{"fb://", "LINE", "not a scheme"};
    EXPECT_TRUE(probe.canOpen("fb"));
    EXPECT_TRUE(probe.canOpen("line://"));
    EXPECT_FALSE(probe.canOpen("twitter://post?message=testtest"));
    EXPECT_FALSE(probe.canOpen("not a scheme"));
    probe.add("twitter");
    EXPECT_TRUE(probe.canOpen("twitter://post?message=testtest"));
}

// A desktop laid out in a temporary folder: user and system config and data folders. GIO
// reads the XDG variables once a process, so one test asks it everything.
class GioSchemeProbeTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/gio-probe-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        env.set("HOME", root + "/home");
        env.set("XDG_CONFIG_HOME", root + "/config");
        env.set("XDG_CONFIG_DIRS", root + "/etc-xdg");
        env.set("XDG_DATA_HOME", root + "/data");
        env.set("XDG_DATA_DIRS", root + "/usr-local:" + root + "/usr");
        // GNOME in this list is what makes GIO read gnome-mimeapps.list as well, where slack has
        // its only entry.
        env.set("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");

        for (const char* app : {"line.desktop", "fb-app.desktop", "tw.desktop", "slack.desktop"}) {
            write("usr/applications/" + std::string(app), APP);
        }
        write("data/applications/mine.desktop", APP);
        // The target of the "evil" entry really exists, so that case must fail because of its path
        // and not because the file is absent.
        write("etc/passwd.desktop", APP);
        // Neither missing.desktop nor gone.desktop is ever written. For fb the cache below still
        // offers an application, while gone has nothing else to fall back on.
        write("config/mimeapps.list",
              "# user choices\n"
              "[Default Applications]\n"
              "x-scheme-handler/fb=missing.desktop\n"
              "x-scheme-handler/gone = gone.desktop\n"
              "x-scheme-handler/evil=../../etc/passwd.desktop\n"
              "[Removed Associations]\n"
              "x-scheme-handler/twitter=tw.desktop;\n");
        write("config/gnome-mimeapps.list",
              "[Default Applications]\nx-scheme-handler/slack=slack.desktop\n");
        // The first application listed for line is not installed, so the lookup has to go on to
        // the second.
        write("data/applications/mimeapps.list",
              "[Added Associations]\nx-scheme-handler/line=nothing.desktop;line.desktop;\n");
        // Only the [MIME Cache] section counts, which leaves "other" without a handler. The fbx
        // entry shares its first letters with fb and must not be taken for it.
        write("usr/applications/mimeinfo.cache",
              "[MIME Cache]\n"
              "x-scheme-handler/fb=fb-app.desktop;\n"
              "x-scheme-handler/twitter=tw.desktop;\n"
              "x-scheme-handler/fbx=mine.desktop;\n"
              "[Other Section]\n"
              "x-scheme-handler/other=mine.desktop;\n");
    }

    void TearDown() override { fs::remove_all(root); }

    void write(const std::string& path, const std::string& text) {
        fs::path file = fs::path(root) / path;
        fs::create_directories(file.parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // GIO looks.
        std::ofstream(file) << text;
    }

    static constexpr const char* APP =
        "[Desktop Entry]\nType=Application\nName=App\nExec=true %u\n";
    systest::ScopedEnv env;
    std::string root;
    rt::Log log{rt::LogLevel::Off};
};

TEST_F(GioSchemeProbeTest, FindsInstalledHandlersAndRefusesWhatIsNoScheme) {
    rt::GioSchemeProbe probe(log);
    struct Case {
        std::string scheme;
        std::optional<std::string> handler;
    };
    const std::vector<Case> cases = {
        // The user's default is not installed; the system cache still knows an app.
        {"fb://", "fb-app.desktop"},
        {"line://", "line.desktop"},
        {"slack", "slack.desktop"},
        {"LINE:", "line.desktop"},
        // The user removed the only association.
        {"twitter://post?message=testtest", std::nullopt},
        {"gone", std::nullopt},
        {"evil", std::nullopt},
        {"other", std::nullopt},
        {"mailto", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scheme);
        EXPECT_EQ(probe.handlerFor(c.scheme), c.handler);
        // canOpen() must agree with handlerFor() in every case, including those without a handler.
        EXPECT_EQ(probe.canOpen(c.scheme), c.handler.has_value());
    }
    // Text that is no scheme is refused and leaves a line in the log.
    EXPECT_FALSE(probe.canOpen("../fb"));
    EXPECT_FALSE(probe.canOpen(""));
    EXPECT_TRUE(log.contains("schemes: not a URL scheme"));
}

}  // namespace
