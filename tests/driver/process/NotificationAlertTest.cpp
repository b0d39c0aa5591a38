// The notification question as the player meets it: a system alert over the game, seen and
// answered through the driver, its answer kept per save folder.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ProcessFixture.hpp"

namespace fs = std::filesystem;
using Json = ProgramPipe::Json;

namespace {

// The second launch on a folder uses these same flags, so when no question appears there, the
// stored answer is the reason and not a different command line.
const std::vector<std::string> IOS_ASKING = {"--device", "640x1136:iOS", "--notifications", "ask"};

// Searches the URLs the running program reports for `requests`. One URL with this path is enough,
// and what follows the question mark is not compared.
bool registered(ProgramPipe& game) {
    Json answer = game.send({{"cmd", "requests"}});
    for (const auto& url : answer["urls"])
        if (url.get<std::string>().find("/APN/regist.php?") != std::string::npos) return true;
    return false;
}

// Dumping the value keeps three outcomes apart as text: "true", "false", and "null" when the
// object has no `allowed` key.
std::string keptAnswer(const fs::path& dir) {
    std::ifstream in(dir / "notifications.json");
    std::ostringstream text;
    text << in.rdbuf();
    return Json::parse(text.str(), nullptr, false).value("allowed", Json()).dump();
}

class NotificationAlert : public ProcessTest {
protected:
    NotificationAlert() : ProcessTest("alert-") {}
};

TEST_F(NotificationAlert, ShowsOverTheGameWhichGoesOnBeneathUntouchable) {
    ProgramPipe game(dir.string(), IOS_ASKING);
    EXPECT_EQ(game.send({{"cmd", "alert"}})["shown"], false);
    game.frames(30);
    Json alert = game.send({{"cmd", "alert"}});
    ASSERT_EQ(alert["shown"], true) << alert.dump();
    EXPECT_EQ(alert["title"], "\u201cモルンダ\u201dは通知を送信します。よろしいですか？");
    ASSERT_EQ(alert["buttons"].size(), 2u);
    EXPECT_EQ(alert["buttons"][0]["label"], "許可しない");
    EXPECT_EQ(alert["buttons"][1]["label"], "許可");

    // The game's own controls lie under it: a tap lands on the alert and changes nothing.
    Json tap = game.tap("tuto_pop.close_btn");
    // The tap aims at the tutorial's close button but reports the part it really hit, here the
    // alert's own layer.
    EXPECT_EQ(tap["hit"], "dim");
    // 30 frames before the alert check and 24 now make 54, so the game kept counting while the
    // alert stood and the tap itself ran no frame.
    EXPECT_EQ(game.frames(24)["frame"], 54);
    EXPECT_EQ(game.tutoFlg(), 0);
    EXPECT_EQ(game.send({{"cmd", "alert"}})["shown"], true);
    // An unknown button name is refused with an error.
    Json missing = game.send({{"cmd", "alert"}, {"tap", "nope"}});
    EXPECT_EQ(missing["ok"], false);
    game.exit();
}

TEST_F(NotificationAlert, EachAnswerLeadsToItsOutcomeAndIsAskedOncePerFolder) {
    struct Case {
        const char* button;
        bool allowed;
    };
    // Each answer gets a subfolder of its own, otherwise the second case would find the first
    // one's answer and never be asked.
    for (const Case& c : {Case{"allow_btn", true}, Case{"deny_btn", false}}) {
        SCOPED_TRACE(c.button);
        const fs::path saves = dir / c.button;
        {
            // The inner scope destroys this pipe before the file is read and before the next
            // launch, since a folder serves one copy of the game at a time.
            ProgramPipe game(saves.string(), IOS_ASKING);
            game.frames(30);
            Json pressed = game.send({{"cmd", "alert"}, {"tap", c.button}});
            EXPECT_EQ(pressed["hit"], c.button);
            game.frames(2);
            EXPECT_EQ(game.send({{"cmd", "alert"}})["shown"], false);
            EXPECT_EQ(registered(game), c.allowed);
            Json record = game.send({{"cmd", "record"}})["record"];
            EXPECT_EQ(record.contains("pushYes"), c.allowed);
            game.exit();
        }
        EXPECT_EQ(keptAnswer(saves), c.allowed ? "true" : "false");

        // The next launch on the folder is not asked again, and keeps the answer.
        ProgramPipe again(saves.string(), IOS_ASKING);
        again.frames(30);
        EXPECT_EQ(again.send({{"cmd", "alert"}})["shown"], false);
        // An allowed folder registers on the relaunch too, without a new press.
        EXPECT_EQ(registered(again), c.allowed);
        again.exit();
    }
}

}  // namespace
