// The whole program over its pipes, as an automation client sees it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ProgramPipe.hpp"

using Json = ProgramPipe::Json;

namespace {

TEST(MorundaProcess, PlaysThroughTheControlPipe) {
    auto dir = std::filesystem::temp_directory_path() / "morunda-process-test";
    std::filesystem::remove_all(dir);
    {
        ProgramPipe program(dir.string());
        ASSERT_TRUE(program.started());

        Json frames = program.sendLine(R"({"cmd":"frames","n":30})");
        EXPECT_EQ(frames["ok"], true) << frames.dump();
        EXPECT_EQ(frames["frame"], 30);

        Json before = program.sendLine(R"({"cmd":"state"})");
        EXPECT_EQ(before["ok"], true);
        EXPECT_EQ(before["screen"], "GameScene");
        EXPECT_TRUE(before["main"].contains("money"));
        EXPECT_EQ(before["main"]["fpsOkFlg"], 1);

        // A new game opens on the tutorial's first page: closing it moves to the story.
        Json tap = program.sendLine(R"({"cmd":"tap","path":"tuto_pop.close_btn"})");
        EXPECT_EQ(tap["ok"], true) << tap.dump();
        EXPECT_TRUE(tap["x"].is_number());
        EXPECT_TRUE(tap["y"].is_number());

        program.sendLine(R"({"cmd":"frames","n":2})");
        Json after = program.sendLine(R"({"cmd":"state"})");
        EXPECT_EQ(after["screen"], "GameScene");
        EXPECT_EQ(after["main"]["tutoFlg"], 1);

        Json bad = program.sendLine("{oops");
        EXPECT_EQ(bad["ok"], false);

        EXPECT_EQ(program.sendLine(R"({"cmd":"exit"})")["ok"], true);
        EXPECT_EQ(program.rest(), "");  // nothing else on stdout
        EXPECT_EQ(program.waitExit(), 0);
    }
    // The exit saved the record.
    EXPECT_TRUE(std::filesystem::exists(dir / "morunda.sav"));
    std::filesystem::remove_all(dir);
}

}  // namespace
