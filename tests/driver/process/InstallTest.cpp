// The install: everything the program needs under one prefix, found from the program's own
// place even after the prefix has moved, and the desktop entry and icons beside it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a shell command line of our own making; its output lands in `log`.
int run(const std::string& command, const fs::path& log) {
    return std::system((command + " >" + log.string() + " 2>&1").c_str());
}

TEST(Install, PlaysFromAMovedPrefixWithItsOwnDataAndBringsTheDesktopEntry) {
    const fs::path root = fs::temp_directory_path() / "morunda-install-test";
    fs::remove_all(root);
    fs::create_directories(root);
    const fs::path log = root / "log.txt";
    ASSERT_EQ(run(std::string(CMAKE_COMMAND) + " --install " + MORUNDA_BUILD_DIR + " --prefix " +
                      (root / "first").string(),
                  log),
              0)
        << readAll(log);
    fs::rename(root / "first", root / "moved");
    const fs::path prefix = root / "moved";

    const std::string program = (prefix / "bin" / "morunda").string();
    ASSERT_EQ(
        run("env -u MORUNDA_ASSET_DIR -u MORUNDA_DESIGN_DIR -u MORUNDA_SETTINGS_FILE " + program +
                " --frames 3 --log-level debug --save-dir " + (root / "save").string(),
            log),
        0)
        << readAll(log);
    const std::string said = readAll(log);
    const fs::path data = prefix / "share" / "morunda";
    EXPECT_NE(said.find("images from " + (data / "images").string()), std::string::npos) << said;
    EXPECT_NE(said.find("design from " + (data / "design").string()), std::string::npos) << said;

    const std::string entry = readAll(prefix / "share" / "applications" / "morunda.desktop");
    EXPECT_NE(entry.find("\nExec=morunda\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=morunda\n"), std::string::npos) << entry;
    for (const char* icon :
         {"icons/hicolor/scalable/apps/morunda.svg", "icons/hicolor/256x256/apps/morunda.png",
          "morunda/icons/window.png", "morunda/settings.json", "morunda/app.xml",
          "morunda/sounds/Main1Sound.wav"})
        EXPECT_TRUE(fs::is_regular_file(prefix / "share" / icon)) << icon;
    // Nothing of the build comes along with the sounds.
    for (const auto& entry : fs::directory_iterator(data / "sounds")) {
        const std::string ext = entry.path().extension().string();
        EXPECT_TRUE(entry.is_regular_file() &&
                    (ext == ".wav" || ext == ".ogg" || ext == ".flac" || ext == ".mp3"))
            << entry.path();
    }
    // The web engine's module, where the build has one.
    if (fs::exists(fs::path(MORUNDA_BUILD_DIR) / "morunda_webkit.so")) {
        bool installed = false;
        for (const auto& entry : fs::recursive_directory_iterator(prefix / "lib"))
            installed = installed || entry.path().filename() == "morunda_webkit.so";
        EXPECT_TRUE(installed);
    }
    fs::remove_all(root);
}

}  // namespace
