/*
 * Checks how settings are read from JSON text and from files: which values are kept, and how bad
 * input is reported. Both parse and load return an object instead of throwing, so callers look at
 * ok(), error() and warnings() before relying on get(). The file tests build their own folders
 * under the temp folder and remove them at the end.
 */
#include "runtime/Settings.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

using rt::Settings;

namespace {

TEST(Settings, ReadsTextsAndLeavesOutOtherValues) {
    Settings s =
        Settings::parse(R"({"domain":"portal.example","port":8080,"push_domain":"push.example"})");
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s.get("domain"), "portal.example");
    EXPECT_EQ(s.get("push_domain"), "push.example");
    // A value that is not a text reads as absent and leaves one warning that names its key; the
    // object as a whole stays ok.
    EXPECT_EQ(s.get("port"), std::nullopt);
    ASSERT_EQ(s.warnings().size(), 1u);
    EXPECT_NE(s.warnings()[0].find("\"port\""), std::string::npos);
    s.set("domain", "other.example");
    EXPECT_EQ(s.get("domain"), "other.example");
}

TEST(Settings, RefusesWhatIsNotOneObject) {
    for (const char* text : {"", "{\"domain\":", "[\"portal.example\"]", "\"portal.example\""}) {
        Settings s = Settings::parse(text);
        EXPECT_FALSE(s.ok()) << text;
        // Asking a failed object for a key is allowed and gives nothing.
        EXPECT_EQ(s.get("domain"), std::nullopt);
    }
}

TEST(Settings, LoadSaysWhichFileFailed) {
    auto dir = std::filesystem::temp_directory_path() / "morunda-settings-test";
    std::filesystem::create_directories(dir);
    auto missing = (dir / "missing.json").string();
    EXPECT_NE(Settings::load(missing).error().find(missing), std::string::npos);

    auto bad = (dir / "bad.json").string();
    std::ofstream(bad) << "{nope";
    EXPECT_NE(Settings::load(bad).error().find("bad.json"), std::string::npos);

    auto huge = (dir / "huge.json").string();
    // One byte over the limit. Blanks alone are not valid JSON either, so the message is what
    // shows that the size was the reason.
    std::ofstream(huge) << std::string(Settings::MAX_FILE_BYTES + 1, ' ');
    EXPECT_NE(Settings::load(huge).error().find("too large"), std::string::npos);

    auto good = (dir / "good.json").string();
    std::ofstream(good) << R"({"domain": "portal.example"})";
    EXPECT_EQ(Settings::load(good).get("domain"), "portal.example");
    std::filesystem::remove_all(dir);
}

TEST(Settings, PipeInPlaceOfTheFileIsRefusedWithoutWaiting) {
    auto dir = std::filesystem::temp_directory_path() / "morunda-settings-pipe-test";
    // A pipe left by an aborted run would make mkfifo fail, as it does not replace an existing
    // entry.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto fifo = dir / "settings.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto link = dir / "link.json";
    std::filesystem::create_symlink(fifo, link);
    // No writer ever opens the pipe: a blocking open would never return.
    for (const auto& path : {fifo, link}) {
        Settings s = Settings::load(path.string());
        EXPECT_FALSE(s.ok());
        EXPECT_NE(s.error().find("not a regular file"), std::string::npos) << s.error();
    }
    std::filesystem::remove_all(dir);
}

TEST(Settings, ShippedFileNamesBothHosts) {
    Settings s = Settings::load(MORUNDA_SHIPPED_SETTINGS);
    ASSERT_TRUE(s.ok()) << s.error();
    EXPECT_TRUE(s.get("domain").has_value());
    EXPECT_TRUE(s.get("push_domain").has_value());
}

}  // namespace
