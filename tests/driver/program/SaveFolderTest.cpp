/*
 * Checks how the save folder is chosen and prepared: a given folder is made or refused with a
 * reason, an offscreen run without one gets a temporary folder, and a window run gets an empty
 * path. An empty error string means success throughout.
 */
#include "program/SaveFolder.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class SaveFolderTest : public ::testing::Test {
protected:
    SaveFolderTest() {
        // mkdtemp replaces the six X characters in place, so the pattern holds the real folder
        // name afterwards and needs writable storage.
        std::string pattern = ::testing::TempDir() + "savefolder-XXXXXX";
        if (::mkdtemp(pattern.data())) root_ = pattern;
    }
    ~SaveFolderTest() override { fs::remove_all(root_); }
    fs::path root_;
};

TEST_F(SaveFolderTest, AGivenFolderIsMadeOrRefusedWithAReason) {
    // A plain file takes the name, so it can neither serve as the folder nor have a folder made
    // below it.
    std::ofstream(root_ / "file") << "x";
    struct Case {
        fs::path folder;
        const char* error;  // nullptr: usable
    };
    const Case cases[] = {
        {root_ / "new/nested", nullptr},
        {root_, nullptr},
        {root_ / "file", "is not a folder"},
        {root_ / "file/sub", "cannot make the save folder"},
    };
    for (const Case& c : cases) {
        SaveFolder folder;
        std::string error = folder.prepare(c.folder.string(), true);
        if (!c.error) {
            EXPECT_EQ(error, "") << c.folder;
            EXPECT_EQ(folder.path(), c.folder.string());
            EXPECT_TRUE(fs::is_directory(c.folder));
            EXPECT_FALSE(folder.temporary());
        } else {
            EXPECT_NE(error.find(c.error), std::string::npos) << c.folder << ": " << error;
        }
    }
}

TEST_F(SaveFolderTest, AnEmptyFolderIsNotUsable) {
    EXPECT_NE(SaveFolder::checkUsable("").find("must not be empty"), std::string::npos);
}

TEST_F(SaveFolderTest, AnOffscreenRunWithoutAFolderGetsATemporaryOneThatGoes) {
    std::string made;
    {
        // The inner scope matters: the temporary folder goes, with the file inside it, when this
        // object is destroyed.
        SaveFolder folder;
        ASSERT_EQ(folder.prepare("", true), "");
        EXPECT_TRUE(folder.temporary());
        made = folder.path();
        ASSERT_TRUE(fs::is_directory(made));
        std::ofstream(made + "/morunda.sav") << "x";
    }
    EXPECT_FALSE(fs::exists(made));

    SaveFolder window;
    EXPECT_EQ(window.prepare("", false), "");
    EXPECT_EQ(window.path(), "");  // the desktop plays on the default folder
}

}  // namespace
