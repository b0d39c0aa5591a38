// The share fever played on the real program through its automation pipe: a LINE share on
// the records screen after a played fever, the page it opened, the fever waiting on the
// factory screen, and what a quit before pulling it keeps.
#include <filesystem>
#include <memory>
#include <string>

#include "ProcessFixture.hpp"
#include "runtime/Log.hpp"
#include "runtime/store/FileStore.hpp"

namespace {

using Json = nlohmann::json;

// The offscreen program's wall clock at every launch.
constexpr double LAUNCH_WALL_MS = 1.7e12;

class RecordsProcess : public ProcessTest {
protected:
    RecordsProcess() : ProcessTest("morunda-records-") {}

    // The gate, and on a later launch the full-screen ad, whose page never loads here: its
    // cover stays for its 3 seconds.
    ProgramPipe& launch() { return ProcessTest::launch(30 + 75); }

    // A game past the tutorial with one fever played and the next regular one 40 minutes
    // away, written into the save the first launch made, as the store writes it.
    void prepareSave() {
        launch().exit();
        program.reset();
        rt::Log log(rt::LogLevel::Off);
        rt::FileStore store(dir.string(), log);
        rt::Record& so = store.open("morunda");
        so.set("gameStartFlg", rt::Value(int32_t{1}));
        so.set("tutoFlg", rt::Value(int32_t{7}));
        so.set("feverTimeNum", rt::Value(int32_t{1}));
        so.set("feverTotalMoney", rt::Value(4321.0));
        so.set("feverMoneyMax", rt::Value(4321.0));
        so.set("lastFeverTime", rt::Value(LAUNCH_WALL_MS));
        so.flush();
        store.waitIdle();
    }

    // The menu button, then the gate of the new screen and its offline cycle.
    void goTo(const std::string& button) {
        program->tap("menu_bar." + button);
        program->frames(20);
    }

    Json browserUrls() { return program->send({{"cmd", "browser"}})["urls"]; }
    Json record() { return program->send({{"cmd", "record"}})["record"]; }
};

TEST_F(RecordsProcess, ALineShareAfterAFeverGrantsOneFeverThatAQuitLoses) {
    prepareSave();
    ProgramPipe& p = launch();
    ASSERT_EQ(p.main()["feverTimeNum"], 1);
    goTo("data_btn");
    ASSERT_EQ(p.send({{"cmd", "state"}})["screen"], "DataScene");
    EXPECT_EQ(p.scene()["snsFeverStat"], 1);
    EXPECT_TRUE(p.shows("sns_mc"));
    EXPECT_EQ(p.shows("menu_bar.game_btn.info_mark"), false) << "no regular fever is due";

    browserUrls();
    p.tap("line_btn._in");
    std::string domain = p.main()["domain"];
    EXPECT_EQ(browserUrls(),
              Json::array({"http://" + domain + "/api_v1/line.php?app_id=60&line_ins=0&in_msg="}));
    EXPECT_EQ(p.main()["snsFeverFlg"], 1);
    EXPECT_FALSE(p.shows("sns_mc"));
    Json saved = record();
    ASSERT_TRUE(saved.contains("lastSnsTime")) << saved.dump();
    double lastSnsTime = saved["lastSnsTime"].get<double>();
    EXPECT_GT(lastSnsTime, LAUNCH_WALL_MS);

    goTo("game_btn");
    ASSERT_EQ(p.send({{"cmd", "state"}})["screen"], "GameScene");
    EXPECT_EQ(p.scene()["feverStat"], 1) << "a fever ready at once";
    EXPECT_TRUE(p.shows("chara_field.fever_btn"));
    EXPECT_EQ(p.main()["snsFeverFlg"], 1) << "cleared only by the pull";

    // Quit before pulling it: the fever was held in memory only, the wait is saved.
    p.exit();
    ProgramPipe& again = launch();
    EXPECT_EQ(again.main()["snsFeverFlg"], 0);
    EXPECT_EQ(again.scene()["feverStat"], 0) << "no fever ready on the factory screen";
    EXPECT_EQ(record()["lastSnsTime"], lastSnsTime);
    goTo("data_btn");
    EXPECT_EQ(again.scene()["snsFeverStat"], 0);
    EXPECT_EQ(again.scene()["lastSnsTime"], lastSnsTime);
    EXPECT_FALSE(again.shows("sns_mc"));
    again.exit();
}

}  // namespace
