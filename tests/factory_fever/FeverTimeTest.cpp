// The fever on the factory screen: readiness, the pull, the clock, the result and the payment.
#include <gtest/gtest.h>

#include "FeverFixture.hpp"
#include "common/NumberFormat.hpp"
#include "runtime/Lifecycle.hpp"
#include "runtime/sys/RecordingBrowser.hpp"

namespace {

// Reads a number back from the save record. A missing key and a value that is not a number both
// give -1, so expecting -1 means the key was never written.
double saved(rt::Record& so, std::string_view key) {
    const rt::Value* v = so.get(key);
    return v && v->number() ? *v->number() : -1;
}

}  // namespace

// The clock is moved by rewriting lastFeverTime, and the chime is then followed through a screen
// change and a second Main on the same record. What keeps it to one chime is feverInfoFlg, which
// is saved as soon as the fever turns ready.
TEST_F(FeverTest, CountdownThenOneChimePerReadinessThroughScreenSwitchesAndRestarts) {
    startFactory();
    Economy& e = main->economy;
    auto& board = screenChild<rt::TextField>("chara_field.feverYokoku_board._in.time_text");
    // Leaves 61.5 seconds to go. The board shows whole seconds rounded down, so the spare half
    // second keeps the reading at 01:01 after the frame that follows.
    e.lastFeverTime = e.nowTime - Economy::FEVER_KANKAKU_TIME + 61500;
    runtime->runFrames(1);
    EXPECT_EQ(text(board), "01:01");
    EXPECT_EQ(scene().feverStat, FeverTime::NOT_READY);

    // Reading the audio lines also empties them. A bare call like this throws away earlier sounds,
    // so that the next count covers only what comes after it.
    audioLines();
    readyFever();
    EXPECT_EQ(text(board), "00:00");
    EXPECT_EQ(e.feverInfoFlg, 1);
    EXPECT_EQ(saved(main->so, "feverInfoFlg"), 1);
    // Thirty more updates in the ready state would show up a chime that repeats on each update.
    runtime->runFrames(30);
    EXPECT_EQ(heard(audioLines(), "effect InfoSound at 1"), 1);

    // Off to the shop and back: ready again on the first update, silently.
    tap("menu_bar.shop_btn");
    passGate();
    tap("menu_bar.game_btn");
    passGate();
    runtime->runFrames(1);
    EXPECT_EQ(scene().feverStat, FeverTime::READY);
    EXPECT_TRUE(scene().chara_field.feverBtn().visible);

    // A new launch on the same save: the same, still without the chime.
    main->so.set("tutoFlg", rt::Value(int32_t{7}));
    // The record is completed by hand so that the next Main starts past the tutorial.
    // lastFeverTime has to be written too, because makeDue changes it only in the economy.
    main->so.set("gameStartFlg", rt::Value(int32_t{1}));
    main->so.set("lastFeverTime", rt::Value(e.lastFeverTime));
    main->so.flush();
    // The old Main leaves the stage before its replacement is made, so two programs never run on
    // one record. From here on e belongs to the old Main and must not be used.
    runtime->stage().removeChild(main.get());
    main.reset();
    main = std::make_shared<Main>(runtime->platform(), AppConfig{"portal.test", "push.test", 7});
    runtime->stage().addChild(main);
    passGate();
    runtime->runFrames(3);
    EXPECT_EQ(scene().feverStat, FeverTime::READY);
    // The lines were last emptied before the shop trip, so this zero covers both the return from
    // the shop and the new launch.
    EXPECT_EQ(heard(audioLines(), "InfoSound"), 0);
}

// Being ready is not enough to light the mark: it stays off while the list is at its start, and a
// 30-pixel drag upwards lights it. A tap on the button of the screen already showing puts it out,
// although the switch has not been pulled.
TEST_F(FeverTest, AlertMarkShowsWhileTheReadyFieldIsScrolledAway) {
    startFactory();
    readyFever();
    auto& mark = screenChild<rt::DisplayObject>("menu_bar.game_btn.info_mark");
    runtime->runFrames(1);
    EXPECT_FALSE(mark.visible);
    down(300, 700);
    runtime->pointerMove({300, 670});
    up(300, 670);
    runtime->runFrames(1);
    EXPECT_TRUE(mark.visible);
    tap("menu_bar.game_btn");
    runtime->runFrames(1);
    EXPECT_FALSE(mark.visible);
}

TEST_F(FeverTest, ThePullCountsRenewsTheClockLocksTheListAndFreezesTheFloors) {
    startFactory();
    GameScene& s = scene();
    Economy& e = main->economy;
    // News is put under way with its button showing, so the check after the pull proves that the
    // pull itself hides the button.
    s.news.newsStartFlg = 1;
    s.news_btn.visible = true;
    int32_t fevers = e.feverTimeNum;
    readyFever();
    runtime->runFrames(12);
    // The list a little way down: the pull brings it back to its start.
    down(300, 700);
    runtime->pointerMove({300, 640});
    up(300, 640);
    // Without this the later check for MAX_Y would also pass on a list that had never moved.
    ASSERT_LT(s.chara_field_mc.y, s.MAX_Y);
    audioLines();
    // The switch's handle, clear of the news panel above it.
    tapAt(s.chara_field.feverBtn().localToGlobal({45, 130}));
    EXPECT_EQ(s.feverStat, FeverTime::RUNNING);
    EXPECT_DOUBLE_EQ(s.chara_field_mc.y, s.MAX_Y);
    EXPECT_EQ(e.feverTimeNum, fevers + 1);
    EXPECT_EQ(saved(main->so, "feverTimeNum"), fevers + 1);
    EXPECT_EQ(e.lastFeverTime, e.nowTime);
    EXPECT_EQ(saved(main->so, "lastFeverTime"), e.nowTime);
    // The flag goes back to 0 with the pull, which lets the next readiness chime again.
    EXPECT_EQ(saved(main->so, "feverInfoFlg"), 0);
    std::vector<std::string> sounds = audioLines();
    EXPECT_EQ(heard(sounds, "music Main2Sound"), 1);
    EXPECT_EQ(heard(sounds, "effect StartSound at 1"), 1);
    EXPECT_FALSE(s.news_btn.visible);
    for (const auto& floor : s.floorArray) EXPECT_EQ(floor->floorAnimeStopFlg, 1);
    // The list stays at rest whatever the finger does.
    down(300, 700);
    runtime->pointerMove({300, 500});
    up(300, 500);
    runtime->runFrames(2);
    EXPECT_DOUBLE_EQ(s.chara_field_mc.y, s.MAX_Y);
    EXPECT_EQ(s.yScroll->lockFlg, 1);
    // Pulling again, or a shop trip, does nothing.
    s.startFeverTime();
    EXPECT_EQ(e.feverTimeNum, fevers + 1);
    tap("menu_bar.shop_btn");
    EXPECT_EQ(main->currentScreenName(), "GameScene");
}

// The clock counts updates, 24 to the second, so 480 of them make the 20 seconds on the board. The
// update that reaches 480 still leaves the fever running; the one after it ends the fever.
TEST_F(FeverTest, TheClockTicksItsLastSecondsAndEndsOnTheUpdateAfterFrame480) {
    startFactory();
    pullSwitch();
    GameScene& s = scene();
    auto& limit = screenChild<rt::TextField>("chara_field.limit_board._in.time_text");
    auto& look = screenChild<rt::Clip>("chara_field.limit_board._in");
    EXPECT_EQ(text(limit), "20");
    audioLines();
    runtime->runFrames(24);
    EXPECT_EQ(text(limit), "19");
    // 480 - 24 - 96 = 360 updates, 384 with the first 24. That is 16 seconds gone and 4 left, the
    // last reading before the board changes its look.
    runtime->runFrames(480 - 24 - 4 * 24);
    EXPECT_EQ(text(limit), "4");
    EXPECT_EQ(look.currentFrame(), 1);
    runtime->runFrames(24);
    EXPECT_EQ(text(limit), "3");
    EXPECT_EQ(look.currentFrame(), 2);
    runtime->runFrames(72);
    EXPECT_EQ(s.feverTimeCnt, 480);
    EXPECT_EQ(text(limit), "0");
    EXPECT_EQ(s.feverStat, FeverTime::RUNNING);
    std::vector<std::string> ticks = audioLines();
    // Four ticks fit the four readings 3, 2, 1 and 0.
    EXPECT_EQ(heard(ticks, "effect ClickSound at 1"), 4);
    runtime->runFrames(1);
    EXPECT_EQ(s.feverStat, FeverTime::ENDED);
    // The list and the floors are released as soon as the clock ends, before the popup has opened.
    EXPECT_EQ(s.yScroll->lockFlg, 0);
    EXPECT_EQ(heard(audioLines(), "effect EndSound at 0.5"), 1);
    for (const auto& floor : s.floorArray) EXPECT_EQ(floor->floorAnimeStopFlg, 0);

    // 48 frames later the popup opens in silence with its jingle.
    runtime->runFrames(48);
    EXPECT_EQ(s.feverStat, FeverTime::ENDED);
    // The 49th update after the end, the 530th after the pull: 481 + 49.
    runtime->runFrames(1);
    EXPECT_EQ(s.feverStat, FeverTime::RESULT);
    EXPECT_EQ(s.resultPop.stat, 1);
    // By now the board's text is 480, which is no longer a reading in seconds.
    EXPECT_EQ(text(limit), "480");
    EXPECT_EQ(look.currentFrame(), 1);
    std::vector<std::string> opening = audioLines();
    EXPECT_EQ(heard(opening, "music stop"), 1);
    EXPECT_EQ(heard(opening, "effect FinSound at 1"), 1);
}

TEST_F(FeverTest, ASwipeAcrossALayerCountsTwentyWithOneTapSound) {
    startFactory();
    startPlay();
    auto& count = scene().chara_field.countText();
    audioLines();
    fieldDown(2, 243);
    // Down and move both arrive before a single update, so the grains between the two points must
    // be found from the stroke's path and not only from its ends.
    fieldMove(638, 243);
    runtime->runFrames(1);
    EXPECT_EQ(scene().feverTsubuCnt, 20);
    EXPECT_EQ(text(count), "20");
    EXPECT_TRUE(count.visible);
    EXPECT_EQ(heard(audioLines(), "effect ChocoTapSound"), 1);
    // Lifted and touched down again on the same spot: the grain now there falls.
    fieldUp(638, 243);
    fieldDown(624, 243);
    runtime->runFrames(1);
    EXPECT_EQ(scene().feverTsubuCnt, 21);
}

// One fever result and what the popup and the payment must make of it. The bonus is mps ÷ 10000 ×
// count × count, rounded up, and the total adds the count: 1234.5 ÷ 10000 × 2500 = 308.625 gives
// 309, and 309 + 50 = 359.
struct ResultCase {
    int32_t count;
    int32_t best;
    double mps;
    const char* culc;
    const char* bonus;
    const char* total;
    // True only when count is above best; an equal count, as in the 50 and 50 case, is no new
    // best.
    bool newBest;
    double paid;
};

class FeverResult : public FeverTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(FeverResult, CountsUpThenPaysOnClosing) {
    const ResultCase& c = GetParam();
    startFactory();
    GameScene& s = scene();
    Economy& e = main->economy;
    e.mps = c.mps;
    // The old best is set on the scene and not in the record, so the record still has no such key
    // unless this fever writes one.
    s.feverTsubuCntKiroku = c.best;
    s.news.newsStartFlg = 1;
    pullSwitch();
    EXPECT_FALSE(s.news_btn.visible);
    // Stands in for the strokes. It must be set before the clock runs out, as the popup counts up
    // from it.
    s.feverTsubuCnt = c.count;
    runClockOut();
    audioLines();
    countUpResult();
    ResultPop& pop = s.resultPop;
    EXPECT_EQ(text(pop.cnt_text), NumberFormat::integer(c.count));
    EXPECT_EQ(text(pop.culc_text), c.culc);
    EXPECT_EQ(text(pop.bonusMoney_text), c.bonus);
    EXPECT_EQ(text(pop.totalMoney_text), c.total);
    EXPECT_EQ(pop.update_mark.visible, c.newBest);
    EXPECT_EQ(s.feverTsubuCntKiroku, std::max(c.count, c.best));
    EXPECT_EQ(saved(main->so, "feverTsubuCntKiroku"), c.newBest ? c.count : -1);
    std::vector<std::string> sounds = audioLines();
    // One count sound for the count, the sum and each bonus character; a coin per total one.
    EXPECT_EQ(heard(sounds, "effect CountSound at 0.5"),
              2 + static_cast<int>(pop.feverBonusMoneyStr.size()));
    EXPECT_EQ(heard(sounds, "effect CoinSound at 0.7"),
              static_cast<int>(pop.feverTotalMoneyStr.size()));
    EXPECT_EQ(heard(sounds, "UpdateSound"), c.newBest ? 1 : 0);

    // Taken with the popup fully counted and still open: the money moves on the closing tap, not
    // during the count.
    double before = e.money;
    double paidBefore = e.feverTotalMoney;
    tap("result_pop.close_btn");
    EXPECT_EQ(pop.stat, 0);
    // CLOSED lasts until the next update, which turns it into NOT_READY; only then does the news
    // button return.
    EXPECT_EQ(s.feverStat, FeverTime::CLOSED);
    EXPECT_DOUBLE_EQ(e.money, before + c.paid);
    EXPECT_DOUBLE_EQ(e.feverTotalMoney, paidBefore + c.paid);
    auto& effect = screenChild<rt::Clip>("chara_field.feverMoney_eff");
    EXPECT_EQ(effect.visible, c.paid > 0);
    if (c.paid > 0) {
        EXPECT_EQ(text(screenChild<rt::TextField>("chara_field.feverMoney_eff._in.money_text")),
                  "+" + NumberFormat::whole(c.paid));
    }
    EXPECT_EQ(heard(audioLines(), "music Main1Sound"), 1);
    EXPECT_FALSE(s.news_btn.visible);
    runtime->runFrames(1);
    EXPECT_EQ(s.feverStat, FeverTime::NOT_READY);
    EXPECT_TRUE(s.news_btn.visible);
}

// The cases are a new best with a bonus of 0.6 rounded up to 1, an empty fever that pays nothing
// and shows no money effect, a tie with the best, and figures large enough to need thousands
// separators.
INSTANTIATE_TEST_SUITE_P(
    Results, FeverResult,
    ::testing::Values(ResultCase{100, 0, 0.6, "= 0.6 ÷ 10000 × 100 × 100", "= 1", "101", true, 101},
                      ResultCase{0, 5, 0.6, "= 0.6 ÷ 10000 × 0 × 0", "= 0", "0", false, 0},
                      ResultCase{50, 50, 1234.5, "= 1,234.5 ÷ 10000 × 50 × 50", "= 309", "359",
                                 false, 359},
                      ResultCase{1500, 20, 2e6, "= 2,000,000.0 ÷ 10000 × 1,500 × 1,500",
                                 "= 450,000,000", "450,001,500", true, 450001500}));

TEST_F(FeverTest, ShareButtonsOpenTheSharePagesWithTheResultAndTheEncodedText) {
    startFactory();
    main->economy.mps = 0.6;
    pullSwitch();
    scene().feverTsubuCnt = 100;
    runClockOut();
    countUpResult();
    runtime->browser().takeUrls();
    audioLines();
    tap("result_pop.tw_btn");
    tap("result_pop.line_btn");
    tap("result_pop.fb_btn");
    // The figure in the text is the total of 101, that is 100 grains and a bonus of 1, and not the
    // bare count.
    const std::string msg =
        "%E3%80%90%E3%83%A2%E3%83%AB%E3%83%B3%E3%83%80%E3%80%91%E3%83%95%E3%82%A3%E3%83%BC%E3%83"
        "%90%E3%83%BC%E3%82%BF%E3%82%A4%E3%83%A0%EF%BC%81%0A101%E7%B2%92%E3%81%AE%E3%83%81%E3%83"
        "%A7%E3%82%B3%E3%82%92%E7%8D%B2%E5%BE%97%E3%81%97%E3%81%BE%E3%81%97%E3%81%9F%E3%80%82";
    EXPECT_EQ(runtime->browser().takeUrls(),
              (std::vector<std::string>{
                  "http://portal.test/api_v1/tw_ver2.php?app_id=60&tw_ins=0&in_msg=" + msg,
                  "http://portal.test/api_v1/line.php?app_id=60&line_ins=0&in_msg=" + msg,
                  "http://portal.test/api_v1//fb.php?app_id=60&fb_ins=0&in_msg=" + msg,
              }));
    // One click each, from the share itself; the popup stays open.
    EXPECT_EQ(heard(audioLines(), "ClickSound"), 3);
    EXPECT_EQ(scene().resultPop.stat, 1);
}

// With snsFeverFlg set, the pull uses up the flag instead of renewing lastFeverTime.
TEST_F(FeverTest, AShareFeverLeavesTheClockSoADueFeverIsReadyRightAfter) {
    startFactory();
    Economy& e = main->economy;
    main->snsFeverFlg = 1;
    makeDue();
    // pullSwitch calls makeDue again, which works out this same value as long as nowTime has not
    // moved in between.
    double clock = e.lastFeverTime;
    pullSwitch();
    EXPECT_EQ(main->snsFeverFlg, 0);
    EXPECT_EQ(e.lastFeverTime, clock);
    runClockOut();
    countUpResult();
    tap("result_pop.close_btn");
    // The first update takes CLOSED to NOT_READY, and the second finds the clock still overdue and
    // makes the fever ready.
    runtime->runFrames(2);
    EXPECT_EQ(scene().feverStat, FeverTime::READY);
}

// The absences are made by moving the wall clock between Deactivate and Activate. After one minute
// the same scene carries on with its count; after fifteen a new scene stands in its place, with no
// fever running.
TEST_F(FeverTest, AShortAbsenceFreezesTheFeverAndFifteenMinutesDropIt) {
    using Kind = rt::Lifecycle::Kind;
    startFactory();
    pullSwitch();
    Economy& e = main->economy;
    runtime->runFrames(100);
    int32_t clock = scene().feverTimeCnt;
    runtime->lifecycle().emit(Kind::Deactivate);
    // These frames pass while the program is inactive and must not reach the fever clock.
    runtime->runFrames(24);
    runtime->clock().addWall(60000);
    runtime->lifecycle().emit(Kind::Activate);
    runtime->runFrames(2);  // the offline earnings take two frames
    EXPECT_EQ(scene().feverTimeCnt, clock);
    runtime->runFrames(1);
    EXPECT_EQ(scene().feverTimeCnt, clock + 1);
    EXPECT_EQ(scene().feverStat, FeverTime::RUNNING);

    int32_t fevers = e.feverTimeNum;
    double money = e.money;
    runtime->lifecycle().emit(Kind::Deactivate);
    runtime->clock().addWall(900000);
    runtime->lifecycle().emit(Kind::Activate);
    passGate();
    runtime->runFrames(3);
    // The scene is fetched again because the long absence replaced it; a reference taken earlier
    // would point to the old one.
    GameScene& fresh = scene();
    // The pull had renewed the 40-minute clock, and only some 16 minutes have gone by, so no new
    // fever is due either.
    EXPECT_EQ(fresh.feverStat, FeverTime::NOT_READY);
    EXPECT_EQ(fresh.chara_field.wall().feverDispStat, FeverWall::IDLE);
    EXPECT_EQ(e.feverTimeNum, fevers);
    // Only the offline earnings came in; the fever paid nothing.
    EXPECT_EQ(e.feverTotalMoney, 0);
    EXPECT_GE(e.money, money);
}
