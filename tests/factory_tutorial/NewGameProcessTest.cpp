// A new player's first minutes, played on the real program through its automation pipe.
#include <filesystem>
#include <memory>
#include <string>

#include "ProcessFixture.hpp"

namespace {

using Json = nlohmann::json;

// Frames that carry the story from one wait to the next and from the last to its end.
constexpr int PART_FRAMES[] = {24, 15, 17, 81};

class NewGameProcess : public ProcessTest {
protected:
    NewGameProcess() : ProcessTest("morunda-tutorial-") {}

    // A run on the same save folder; the gate of the first screen is passed.
    ProgramPipe& launch() { return ProcessTest::launch(30); }
    // A later launch brings the full-screen ad, whose page never loads here: its cover stays
    // for its 3 seconds.
    void relaunch() {
        program->exit();
        launch();
        program->frames(75);
    }

    static bool heard(const Json& events, const std::string& key, const std::string& name) {
        for (const Json& e : events) {
            if (e.contains(key) && e[key] == name) return true;
        }
        return false;
    }

    // The story from its first wait to its end: a tap at each wait, the close button only
    // at the end.
    void watchStory() {
        ProgramPipe& p = *program;
        const int waits[] = {1, 25, 40, 57};
        for (size_t part = 0; part < 4; ++part) {
            SCOPED_TRACE(part);
            EXPECT_EQ(p.frameOf("op_pop"), waits[part]);
            EXPECT_FALSE(p.shows("op_pop.close_btn"));
            p.frames(5);  // a wait lasts until the tap
            EXPECT_EQ(p.frameOf("op_pop"), waits[part]);
            p.tap("op_pop");
            p.frames(PART_FRAMES[part]);
        }
        EXPECT_EQ(p.frameOf("op_pop"), 138);
        EXPECT_TRUE(p.shows("op_pop.close_btn"));
        EXPECT_TRUE(heard(p.sounds(), "sound", "JajanSound"));
    }

    // Taps on the chocolate bar until the step ends; returns how many it took.
    int tapToFirstDevice() {
        ProgramPipe& p = *program;
        int taps = 0;
        while (p.tutoFlg() == 3 && taps < 100) {
            p.tap("chara_field.tap_mc");
            p.frames(1);
            ++taps;
        }
        return taps;
    }
};

TEST_F(NewGameProcess, PlaysFromTheFirstStartToTheEndOfTheTutorial) {
    ProgramPipe& p = launch();
    EXPECT_EQ(p.tutoFlg(), 0);
    EXPECT_TRUE(p.shows("tuto_pop"));
    EXPECT_EQ(p.frameOf("tuto_pop"), 1);
    EXPECT_EQ(p.main()["gameStartFlg"], 0);

    p.tap("tuto_pop.close_btn");
    EXPECT_EQ(p.tutoFlg(), 1);
    EXPECT_FALSE(p.shows("tuto_pop"));
    EXPECT_TRUE(p.shows("op_pop"));
    EXPECT_TRUE(heard(p.sounds(), "music", "Main3Sound"));
    watchStory();

    p.tap("op_pop.close_btn");
    EXPECT_EQ(p.tutoFlg(), 2);
    EXPECT_FALSE(p.shows("op_pop"));
    EXPECT_TRUE(heard(p.sounds(), "music", "Main1Sound"));
    EXPECT_EQ(p.frameOf("tuto_pop"), 3);
    p.frames(48);
    EXPECT_EQ(p.main()["money"], 0) << "no production before the game starts";

    p.tap("tuto_pop.close_btn");
    EXPECT_EQ(p.tutoFlg(), 3);
    EXPECT_EQ(p.main()["gameStartFlg"], 1);
    EXPECT_TRUE(p.shows("tuto_mc1"));
    EXPECT_FALSE(p.shows("tuto_mc2"));

    // One grain a tap plus the starting production: the fifteenth tap reaches 15.
    EXPECT_EQ(tapToFirstDevice(), 15);
    EXPECT_EQ(p.tutoFlg(), 4);
    EXPECT_GE(p.main()["money"].get<double>(), 15);
    EXPECT_FALSE(p.shows("tuto_mc1"));
    EXPECT_TRUE(p.shows("tuto_mc2"));

    p.tap("floorBtnArray[0]");
    p.tap("floor_pop.buy_btn");
    EXPECT_EQ(p.tutoFlg(), 5);
    EXPECT_FALSE(p.shows("tuto_mc2"));
    EXPECT_EQ(p.scene()["floorPopStat"], 0);

    // The pause: the shop button is dead, 72 frames are counted, the 73rd shows page 6.
    p.tap("menu_bar.shop_btn");
    p.frames(72);
    EXPECT_EQ(p.send({{"cmd", "state"}})["screen"], "GameScene");
    EXPECT_EQ(p.tutoFlg(), 5);
    EXPECT_FALSE(p.shows("tuto_pop"));
    p.frames(1);
    EXPECT_EQ(p.tutoFlg(), 6);
    EXPECT_EQ(p.frameOf("tuto_pop"), 7);
    EXPECT_TRUE(p.shows("tuto_pop"));

    p.tap("tuto_pop.close_btn");
    EXPECT_EQ(p.tutoFlg(), 7);
    EXPECT_FALSE(p.shows("tuto_pop"));
    EXPECT_EQ(p.send({{"cmd", "record"}})["record"]["tutoFlg"], 7);

    // Finished: a new run shows nothing of the tutorial.
    relaunch();
    EXPECT_EQ(program->tutoFlg(), 7);
    EXPECT_FALSE(program->shows("tuto_pop"));
    EXPECT_FALSE(program->shows("op_pop"));
    EXPECT_FALSE(program->shows("tuto_mc1"));
    program->exit();
}

TEST_F(NewGameProcess, LeavingDuringTheStoryReplaysItFromItsBeginning) {
    ProgramPipe& p = launch();
    p.tap("tuto_pop.close_btn");
    p.tap("op_pop");
    p.frames(PART_FRAMES[0]);
    p.tap("op_pop");
    p.frames(PART_FRAMES[1]);
    EXPECT_EQ(p.frameOf("op_pop"), 40);

    relaunch();
    ProgramPipe& again = *program;
    EXPECT_EQ(again.tutoFlg(), 1);
    EXPECT_EQ(again.main()["gameStartFlg"], 0);
    EXPECT_FALSE(again.shows("tuto_pop"));
    EXPECT_TRUE(again.shows("op_pop"));
    EXPECT_EQ(again.frameOf("op_pop"), 1);
    watchStory();
    again.tap("op_pop.close_btn");
    EXPECT_EQ(again.tutoFlg(), 2);
    EXPECT_EQ(again.frameOf("tuto_pop"), 3);
    again.exit();
}

TEST_F(NewGameProcess, LeavingBeforeTheFirstDevicePointsAtTheFloorsAgain) {
    ProgramPipe& p = launch();
    p.tap("tuto_pop.close_btn");
    watchStory();
    p.tap("op_pop.close_btn");
    p.tap("tuto_pop.close_btn");
    tapToFirstDevice();
    ASSERT_EQ(p.tutoFlg(), 4);

    relaunch();
    ProgramPipe& again = *program;
    EXPECT_EQ(again.tutoFlg(), 4);
    EXPECT_TRUE(again.shows("tuto_mc2"));
    EXPECT_FALSE(again.shows("tuto_mc1"));
    EXPECT_FALSE(again.shows("tuto_pop"));
    EXPECT_EQ(again.scene()["gameFlg"], 1);
    again.tap("floorBtnArray[0]");
    again.tap("floor_pop.buy_btn");
    EXPECT_EQ(again.tutoFlg(), 5);
    again.exit();
}

}  // namespace
