/*
 * Checks how an image library reads `images.json` from a folder. The fixture gives a test its own
 * temporary folder, library and log; the test writes a manifest, loads it and looks at the entries
 * and the log. The last test does without the fixture and compares the manifest of the built art
 * with the decoded PNG files.
 */
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "runtime/ImageLibrary.hpp"
#include "runtime/Log.hpp"

namespace {

class ManifestTest : public ::testing::Test {
protected:
    // Process id and test name keep tests that run side by side out of each other's folders.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("gfx_manifest_" + std::to_string(::getpid()) + "_" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Lines can still be found with `contains` at this level, which the tests below rely on.
    rt::Log log{rt::LogLevel::Off};
    rt::ImageLibrary images;

    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // following `load`. Opening it empties the file, so a second call replaces the manifest.
    void write(const std::string& json) { std::ofstream(dir / "images.json") << json; }
};

TEST_F(ManifestTest, ReadsNamesSizesAndFilesInTheFolder) {
    write(
        R"({"coin": {"w": 64, "h": 32, "file": "coin.png"}, "bar": {"w": 3, "h": 4, "file": "sub/bar.png"}})");
    ASSERT_TRUE(images.load(dir.string(), log));
    ASSERT_EQ(images.size(), 2u);
    const rt::ImageInfo* coin = images.find("coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->width, 64);
    EXPECT_EQ(coin->height, 32);
    EXPECT_EQ(coin->file, dir.string() + "/coin.png");
    // An image's id is its index for `at`, and both lookups lead to the same object, not to a
    // copy.
    EXPECT_EQ(&images.at(static_cast<size_t>(coin->id)), coin);
    EXPECT_EQ(images.find("missing"), nullptr);
}

TEST_F(ManifestTest, MissingOrMalformedManifestsFailWithALogLine) {
    EXPECT_FALSE(images.load(dir.string(), log));  // no file
    // An empty file, JSON cut short, and two valid JSON values that are no object.
    for (const char* bad : {"", "{\"a\": ", "[1, 2]", "42"}) {
        write(bad);
        EXPECT_FALSE(images.load(dir.string(), log)) << bad;
    }
    EXPECT_EQ(images.size(), 0u);
    EXPECT_TRUE(log.contains("images.json"));
}

TEST_F(ManifestTest, BadEntriesAreSkippedAndTheRestKept) {
    write(R"({
        "good": {"w": 10, "h": 10, "file": "good.png"},
        "negative": {"w": -1, "h": 10, "file": "n.png"},
        "huge": {"w": 100000, "h": 10, "file": "h.png"},
        "fraction": {"w": 1.5, "h": 10, "file": "f.png"},
        "noFile": {"w": 10, "h": 10},
        "escapes": {"w": 10, "h": 10, "file": "../../etc/passwd"},
        "absolute": {"w": 10, "h": 10, "file": "/etc/passwd"},
        "notObject": 7
    })");
    // The load succeeds although seven of the eight entries are refused.
    ASSERT_TRUE(images.load(dir.string(), log));
    EXPECT_EQ(images.size(), 1u);
    EXPECT_NE(images.find("good"), nullptr);
    EXPECT_TRUE(log.contains("\"escapes\""));
}

TEST_F(ManifestTest, ReloadingKeepsIdsAndPointers) {
    write(R"({"coin": {"w": 64, "h": 64, "file": "coin.png"}})");
    ASSERT_TRUE(images.load(dir.string(), log));
    const rt::ImageInfo* before = images.find("coin");
    write(R"({"coin": {"w": 32, "h": 32, "file": "coin2.png"}})");
    ASSERT_TRUE(images.load(dir.string(), log));
    // Code that holds a pointer from the first load sees the new size without another lookup.
    EXPECT_EQ(images.find("coin"), before);
    EXPECT_EQ(before->width, 32);
    EXPECT_EQ(images.size(), 1u);
}

// The build's own art: every manifest entry is a PNG of the size it claims.
TEST(BuiltArt, ManifestMatchesTheRasterisedFiles) {
    rt::Log log{rt::LogLevel::Off};
    rt::ImageLibrary images;
    ASSERT_TRUE(images.load(MORUNDA_BUILD_ASSETS "/images", log));
    // With an empty library the loop below would check nothing and pass.
    ASSERT_GT(images.size(), 0u);
    for (size_t i = 0; i < images.size(); ++i) {
        const rt::ImageInfo& info = images.at(i);
        SDL_Surface* s = IMG_Load(info.file.c_str());
        ASSERT_NE(s, nullptr) << info.file;
        EXPECT_EQ(s->w, info.width) << info.name;
        EXPECT_EQ(s->h, info.height) << info.name;
        SDL_FreeSurface(s);
    }
}

}  // namespace
