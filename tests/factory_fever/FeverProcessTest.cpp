// A whole fever played on the real program through its automation pipe, read back from disk.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "ProcessFixture.hpp"
#include "runtime/store/RecordCodec.hpp"

namespace {

using Json = nlohmann::json;

class FeverProcess : public ProcessTest {
protected:
    FeverProcess() : ProcessTest("morunda-fever-") {}

    // A later launch brings the full-screen ad, whose page never loads here: its cover stays
    // for its 3 seconds.
    ProgramPipe& launch() { return ProcessTest::launch(30 + 75); }

    // A first run's save made into a game past the tutorial whose fever is due.
    void prepareDueSave() {
        launch();
        program->exit();
        program.reset();
        std::filesystem::path file = dir / "morunda.sav";
        std::ifstream in(file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        rt::RecordCodec::Decoded decoded = rt::RecordCodec::decode(bytes);
        ASSERT_TRUE(decoded.ok()) << decoded.error;
        rt::Record::Entries& e = decoded.entries;
        e["tutoFlg"] = rt::Value(int32_t{7});
        e["gameStartFlg"] = rt::Value(int32_t{1});
        e["lastFeverTime"] = rt::Value(*e.at("lastFeverTime").number() - 120000);
        std::string body, header;
        rt::RecordCodec::encodeBody(e, body);
        rt::RecordCodec::encodeHeader(body, header);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << header << body;
    }

    int sceneInt(const char* field) { return program->scene()[field].get<int>(); }
    void down(double x, double y) { program->send({{"cmd", "down"}, {"x", x}, {"y", y}}); }
    void move(double x, double y) { program->send({{"cmd", "move"}, {"x", x}, {"y", y}}); }
    void up(double x, double y) { program->send({{"cmd", "up"}, {"x", x}, {"y", y}}); }
    std::string textOf(const std::string& path) { return program->find(path)["text"]; }
};

}  // namespace

TEST_F(FeverProcess, PulledStrokedCountedClosedAndSaved) {
    prepareDueSave();
    ProgramPipe& p = launch();
    ASSERT_EQ(sceneInt("feverStat"), 1);
    Json before = p.main();

    p.frames(12);
    p.tap("chara_field.fever_btn");
    ASSERT_EQ(sceneInt("feverStat"), 2);
    double pulledAt = p.main()["nowTime"];
    p.frames(45);
    ASSERT_EQ(sceneInt("feverDispStat"), 4);

    // The lowest layer stands at y 343 on the stage: swiped across within one frame...
    down(2, 343);
    move(638, 343);
    p.frames(1);
    up(638, 343);
    EXPECT_EQ(sceneInt("feverTsubuCnt"), 20);
    EXPECT_EQ(textOf("chara_field.count_text"), "20");
    // ...then across the next one over three frames.
    down(2, 343);
    p.frames(1);
    move(320, 343);
    p.frames(1);
    move(638, 343);
    p.frames(1);
    up(638, 343);
    EXPECT_EQ(sceneInt("feverTsubuCnt"), 40);

    // The clock runs out on the 481st update after the pull and the popup opens 49 updates
    // later, on the 530th; 49 have passed. Then it counts up: = 1 and 41.
    p.frames(530 - 49);
    ASSERT_EQ(sceneInt("feverStat"), 4);
    p.frames(120);
    EXPECT_EQ(sceneInt("resultDispFlg"), 5);
    EXPECT_EQ(textOf("result_pop.cnt_text"), "40");
    EXPECT_EQ(textOf("result_pop.culc_text"), "= 0.6 ÷ 10000 × 40 × 40");
    EXPECT_EQ(textOf("result_pop.bonusMoney_text"), "= 1");
    EXPECT_EQ(textOf("result_pop.totalMoney_text"), "41");
    EXPECT_TRUE(p.shows("result_pop.update_mark"));
    double money = p.main()["money"];
    p.tap("result_pop.close_btn");
    p.frames(30);
    EXPECT_EQ(sceneInt("feverStat"), 0);

    Json record = p.send({{"cmd", "record"}})["record"];
    EXPECT_EQ(record["feverTimeNum"], before["feverTimeNum"].get<int>() + 1);
    EXPECT_EQ(record["lastFeverTime"], pulledAt);
    EXPECT_EQ(record["feverTotalMoney"], 41);
    EXPECT_EQ(record["feverMoneyMax"], 41);
    EXPECT_EQ(record["feverTsubuCntKiroku"], 40);
    // The total and a little more than a second's production.
    double saved = record["money"];
    EXPECT_GE(saved, money + 41);
    EXPECT_LT(saved, money + 41 + 1);
    p.exit();
    EXPECT_EQ(p.waitExit(), 0);
}
