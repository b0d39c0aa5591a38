/*
 * Checks that a font is found by family name through fontconfig, and that the caller's fallback
 * path is returned otherwise. The fixture writes a private configuration and points
 * FONTCONFIG_FILE at it before any lookup, so the fonts installed on the machine do not affect the
 * result.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ScopedEnv.hpp"
#include "runtime/sys/FontLookup.hpp"

namespace {

namespace fs = std::filesystem;

const std::string PACKAGED = "/usr/share/fonts/truetype/motoya-l-maruberi/MTLmr3m.ttf";

// A fontconfig of its own that knows one folder, holding a copy of the game's font.
class FontLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(PACKAGED)) << "install fonts-motoya-l-maruberi";
        // mkdtemp writes the chosen name over the X's, so this must be a writable array.
        char pattern[] = "/tmp/font-lookup-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        fs::create_directories(root + "/fonts");
        fs::copy_file(PACKAGED, root + "/fonts/copy.ttf");
        std::ofstream(root + "/fonts.conf")
            << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << root << "/fonts</dir><cachedir>"
            << root << "/cache</cachedir></fontconfig>\n";
        // The cache folder named in this file also lies under root, so TearDown removes it too.
        env.set("FONTCONFIG_FILE", root + "/fonts.conf");
    }
    void TearDown() override { fs::remove_all(root); }

    systest::ScopedEnv env;
    std::string root;
    rt::Log log{rt::LogLevel::Off};
};

TEST_F(FontLookupTest, FindsTheFamilyWhereverFontconfigKnowsItElseTheFallback) {
    EXPECT_EQ(rt::FontLookup::find("MotoyaLMaru", PACKAGED, log), root + "/fonts/copy.ttf");
    // Fontconfig would match another family for it; the fallback is what is wanted.
    EXPECT_EQ(rt::FontLookup::find("No Such Family", "/fallback.ttf", log), "/fallback.ttf");
    EXPECT_TRUE(log.contains("fontconfig knows no font No Such Family"));
    EXPECT_EQ(rt::FontLookup::find("", "/fallback.ttf", log), "/fallback.ttf");

    // Fontconfig has already listed this file, yet a path that no longer exists must not be
    // returned.
    fs::remove(root + "/fonts/copy.ttf");
    EXPECT_EQ(rt::FontLookup::find("MotoyaLMaru", "/fallback.ttf", log), "/fallback.ttf");
}

}  // namespace
