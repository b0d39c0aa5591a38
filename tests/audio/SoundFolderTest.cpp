/*
 * Checks how SoundFolder turns a directory into a list of sounds: which entries count, which file
 * wins when two share a name, and what a missing folder gives. Each test works in a temporary
 * folder of its own.
 */
#include "runtime/audio/SoundFolder.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

class SoundFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, so tests running side by side do not share a
        // folder.
        dir = fs::temp_directory_path() /
              ("sound-folder-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted run may have left, which would add names to the list.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    void touch(const std::string& name) { std::ofstream(dir / name) << "x"; }

    fs::path dir;
    rt::Log log{rt::LogLevel::Off};
};

TEST_F(SoundFolderTest, NamesAreFileStemsOfSoundFilesOnly) {
    for (const char* name : {"Zeta.wav", "Alpha.ogg", "notes.txt", "Beta.flac"}) touch(name);
    // A directory with a sound file's ending must not be listed.
    fs::create_directories(dir / "Sub.wav");
    EXPECT_EQ(rt::SoundFolder::names(dir, log),
              (std::vector<std::string>{"Alpha", "Beta", "Zeta"}));
}

TEST_F(SoundFolderTest, ARecordedFileWinsOverAGeneratedOneOfTheSameName) {
    touch("Click.wav");
    touch("Click.ogg");
    const auto files = rt::SoundFolder::list(dir, log);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].path.filename(), "Click.ogg");
    EXPECT_TRUE(log.contains("several files for Click"));
}

TEST_F(SoundFolderTest, MissingFolderIsLoggedAndEmpty) {
    EXPECT_TRUE(rt::SoundFolder::list(dir / "nope", log).empty());
    EXPECT_TRUE(log.contains("no sound folder"));
}

}  // namespace
