// The records screen on Main: the statistics, its layout on a tall display, the notices of
// a due fever and of shop news, its buttons and the offline-earnings overlay.
#include <algorithm>

#include "RecordsFixture.hpp"
#include "app/SaveArray.hpp"
#include "runtime/gfx/Utf8.hpp"

namespace {

using RecordsScreenTest = RecordsTest;

std::string boardText(DataScene& scene, size_t row) {
    return scene.dataBoard.text(row).text();
}

// One amount goes to every grain row and one count to every count row, so a mixed-up row might not
// show here; the next test gives each row its own value.
TEST_F(RecordsScreenTest, StatisticsAreGroupedWithUnitsForSmallLargeAndHugeValues) {
    struct Case {
        double grains;
        int32_t count;
        const char* grainsText;
        const char* countText;
    };
    // 999.5 rounds up to 1,000 and 1234567.49 rounds down. 1e20 is still written in full, but
    // 1.2345e21 takes exponent form, and the grouping then works on the fraction digits: 2345
    // becomes 2,345. The count 2147483647 is the largest int32_t.
    const Case cases[] = {
        {0, 0, "0粒", "0回"},
        {999.5, 999, "1,000粒", "999回"},
        {1234567.49, 1000, "1,234,567粒", "1,000回"},
        {1e20, 2147483647, "100,000,000,000,000,000,000粒", "2,147,483,647回"},
        {1.2345e21, 1024, "1.2,345e+21粒", "1,024回"},
        {1.7976931348623157e308, 1, "1.7,976,931,348,623,157e+308粒", "1回"},
    };
    startGame();
    showRecords();
    Economy& e = main->economy;
    // No income between setting the values and reading them, and nothing held above the most.
    e.mps = 0;
    e.money = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grainsText);
        e.totalMakeMoney = e.moneyMax = e.tapMakeMoney = c.grains;
        e.feverTotalMoney = e.feverMoneyMax = c.grains;
        e.tapCount = e.feverTimeNum = c.count;
        runtime->runFrames(1);
        for (size_t row : {0, 1, 3, 5, 6}) EXPECT_EQ(boardText(scene(), row), c.grainsText) << row;
        for (size_t row : {2, 4}) EXPECT_EQ(boardText(scene(), row), c.countText) << row;
    }
}

TEST_F(RecordsScreenTest, EachRowShowsItsOwnValueAndFollowsItEveryUpdate) {
    startGame();
    Economy& e = main->economy;
    // Income would raise the totals during the frames that showRecords runs, before the first
    // comparison.
    e.mps = 0;
    e.totalMakeMoney = 7000001;
    e.moneyMax = 6000002;
    e.tapCount = 5003;
    e.tapMakeMoney = 4004;
    e.feverTimeNum = 35;
    e.feverTotalMoney = 2006;
    e.feverMoneyMax = 1007;
    showRecords();
    // Listed in the board's row order. It needs ROW_NUM entries, as the loop below indexes it up
    // to that number.
    const char* expected[] = {"7,000,001粒", "6,000,002粒", "5,003回", "4,004粒",
                              "35回",        "2,006粒",     "1,007粒"};
    for (size_t row = 0; row < DataBoard::ROW_NUM; ++row)
        EXPECT_EQ(boardText(scene(), row), expected[row]) << DataBoard::TEXT_NAMES[row];

    e.tapCount = 5004;
    runtime->runFrames(1);
    EXPECT_EQ(boardText(scene(), 2), "5,004回");
}

// The widest a line can be drawn: a full-width square of the font size for each character,
// three fifths of it for an ASCII one.
double widestLine(const rt::TextField& field) {
    const std::string& text = field.text();
    double width = 0;
    for (size_t pos = 0; pos < text.size();) {
        char32_t c = rt::decodeUtf8(text, pos);
        // At size 20 without spacing, "1回" counts 12 + 20 = 32. Letter spacing is added after the
        // last character as well.
        width += field.style()->size * (c < 0x80 ? 0.6 : 1.0) + field.style()->letterSpacing;
    }
    return width;
}

// Walks the tree depth first. The pointers are not owned by out, so they may be used only while
// the screen stays in place.
void collectTexts(const rt::Container& c, std::vector<const rt::TextField*>& out) {
    for (const auto& child : c.children()) {
        if (auto* text = dynamic_cast<const rt::TextField*>(child.get())) out.push_back(text);
        if (auto* inner = dynamic_cast<const rt::Container*>(child.get()))
            collectTexts(*inner, out);
    }
}

TEST_F(RecordsScreenTest, FixedTextsFitTheirBoxesAndTheValuesShrinkToFit) {
    startGame();
    showRecords();
    for (const char* part : {"data_logo", "data_board", "op_btn", "review_btn", "sns_mc", "tw_btn",
                             "line_btn", "fb_btn", "waku5"}) {
        std::vector<const rt::TextField*> texts;
        auto& obj = screenChild<rt::DisplayObject>(part);
        if (auto* field = dynamic_cast<const rt::TextField*>(&obj)) texts.push_back(field);
        // collectTexts looks at children alone, so a part that is itself a text field is added on
        // the line above.
        if (auto* box = dynamic_cast<const rt::Container*>(&obj)) collectTexts(*box, texts);
        ASSERT_FALSE(texts.empty()) << part;
        for (const rt::TextField* field : texts) {
            SCOPED_TRACE(std::string(part) + "." + field->name);
            bool value = std::find(DataBoard::TEXT_NAMES.begin(), DataBoard::TEXT_NAMES.end(),
                                   field->name) != DataBoard::TEXT_NAMES.end();
            // The values grow during play, so no fixed width can be promised; for them the
            // shrinking mode is checked, and the width estimate is left to the fixed texts.
            if (value) {
                EXPECT_EQ(field->fit(), rt::TextFit::Shrink);
            } else {
                EXPECT_LE(widestLine(*field), field->width) << field->text();
            }
        }
    }
}

TEST_F(RecordsScreenTest, OnATallDisplayTheBarsStickToTheEdgesAndTheShareRowSinksHalfAsFar) {
    struct Case {
        const char* instance;
        // How far it moves, in units of stdY.
        double byStdY;
    };
    // With stdY at -88, a factor of 1 moves the part up 88 units, -1 moves it down 88, -0.5 down
    // 44 and 0 leaves it in place.
    const Case cases[] = {
        {"info_bar", 1},    {"data_logo", 1},  {"menu_bar", -1},    {"tw_btn", -0.5},
        {"line_btn", -0.5}, {"fb_btn", -0.5},  {"sns_mc", -0.5},    {"dummy_ad", -0.5},
        {"waku5", -0.5},    {"data_board", 0}, {"op_btn", 0},       {"review_btn", 0},
        {"op_pop", 0},      {"houchi_pop", 0}, {"kakushi_left", 0}, {"culc_mc", 0},
    };
    startGame();
    showRecords();
    std::vector<double> designY;
    // The positions are copied as numbers before a second game is started below. They serve as the
    // base only if the default display has a stdY of 0.
    for (const Case& c : cases) designY.push_back(screenChild<rt::DisplayObject>(c.instance).y);

    rt::DeviceInfo tall;
    tall.screenWidth = 640;
    tall.screenHeight = 1136;
    tall.os = "iOS";
    startGame(tall);
    // Half of what the display has beyond 960 units, taken negative: (960 - 1136) / 2 = -88. With
    // a stdY of 0 the test would pass for parts that do not move at all.
    ASSERT_EQ(main->stdY, -88);
    showRecords();
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(screenChild<rt::DisplayObject>(cases[i].instance).y,
                  designY[i] + cases[i].byStdY * main->stdY)
            << cases[i].instance;
    }
}

TEST_F(RecordsScreenTest, CoversAndPopupsDrawAboveTheBarsAndTheBarsAboveTheRest) {
    startGame();
    showRecords();
    // From the top down.
    const char* order[] = {"loading", "culc_mc",  "kakushi_left", "kakushi_right", "houchi_pop",
                           "op_pop",  "menu_bar", "info_bar",     "data_board"};
    DataScene& s = scene();
    for (size_t i = 0; i + 1 < std::size(order); ++i) {
        // A higher child index is drawn later and so on top. Comparing neighbours is enough, as
        // the order carries along the list.
        EXPECT_GT(s.childIndex(&rt::requireChildObject(s, order[i])),
                  s.childIndex(&rt::requireChildObject(s, order[i + 1])))
            << order[i] << " over " << order[i + 1];
    }
}

TEST_F(RecordsScreenTest, ADueFeverChimesOnceAndLightsTheFactoryButton) {
    startGame();
    Economy& e = main->economy;
    // Set after startGame, which puts the last fever at the present. Going back by exactly the
    // interval makes the fever due at the screen's first update.
    e.lastFeverTime = runtime->clock().wallMs() - Economy::FEVER_KANKAKU_TIME;
    showRecords();
    auto& mark = screenChild<rt::DisplayObject>("menu_bar.game_btn.info_mark");
    EXPECT_EQ(scene().feverStat, 1);
    EXPECT_TRUE(mark.visible);
    EXPECT_EQ(e.feverInfoFlg, 1);
    const rt::Value* saved = main->so.get("feverInfoFlg");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->number(), 1);
    std::vector<std::string> sounds = audioLines();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "effect InfoSound at 1"), 1);

    // Told already: the next visit lights the mark without a chime.
    leaveAndComeBack();
    // The mark is looked up afresh, since the reference above belongs to the screen that was left.
    EXPECT_TRUE(screenChild<rt::DisplayObject>("menu_bar.game_btn.info_mark").visible);
    // Reading takes the lines out, so the chime of the first visit, counted above, is not counted
    // again.
    sounds = audioLines();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "effect InfoSound at 1"), 0);
}

TEST_F(RecordsScreenTest, NeitherAShareFeverNorAnUnfinishedTutorialLightsTheFactoryButton) {
    struct Case {
        const char* name;
        int32_t tutoFlg;
        bool regularDue;
        int32_t snsFeverFlg;
    };
    const Case cases[] = {
        {"share fever only", 7, false, 1},
        {"due, but the tutorial is not done", 6, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startGame();
        Economy& e = main->economy;
        e.tutoFlg = c.tutoFlg;
        // startGame has just set the last fever to the present, so this makes the regular fever
        // due, leaving the tutorial stage as what holds the notice back.
        if (c.regularDue) e.lastFeverTime -= Economy::FEVER_KANKAKU_TIME;
        main->snsFeverFlg = c.snsFeverFlg;
        showRecords();
        runtime->runFrames(5);
        EXPECT_EQ(scene().feverStat, 0);
        EXPECT_FALSE(screenChild<rt::DisplayObject>("menu_bar.game_btn.info_mark").visible);
        EXPECT_EQ(e.feverInfoFlg, 0);
    }
}

TEST_F(RecordsScreenTest, ShopNewsLightsTheShopButton) {
    struct Case {
        const char* name;
        int floor, floorItem;  // -1: no floor item notice
        int mainItem;          // -1: no main item notice
        bool previousMainItemBought;
        bool lit;
    };
    // Main item 0 has no predecessor and lights the button alone; item 2 does so only once item 1
    // is bought. The floor item needs no such purchase.
    const Case cases[] = {
        {"nothing new", -1, 0, -1, false, false},
        {"a new floor item", 12, 2, -1, false, true},
        {"the first main item", -1, 0, 0, false, true},
        {"a main item whose previous one is not bought", -1, 0, 2, false, false},
        {"a main item whose previous one is bought", -1, 0, 2, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startGame();
        Economy& e = main->economy;
        if (c.floor >= 0) SaveArray::set(e.floorItemCheckFlgArray, c.floor, c.floorItem, 1);
        if (c.mainItem >= 0) {
            SaveArray::set(e.mainItemCheckFlgArray, c.mainItem, 1);
            // Writes index 1 for item 2. previousMainItemBought must stay false for item 0, which
            // would give index -1.
            if (c.previousMainItemBought) SaveArray::set(e.mainItemBuyFlgArray, c.mainItem - 1, 1);
        }
        showRecords();
        EXPECT_EQ(screenChild<rt::DisplayObject>("menu_bar.shop_btn.info_mark").visible, c.lit);
        EXPECT_EQ(scene().shopInfoFlg, c.lit ? 1 : 0);
    }
}

TEST_F(RecordsScreenTest, MenuButtonsSwitchScreensAndTheRecordsButtonDoesNothing) {
    struct Case {
        const char* button;
        const char* screen;
        int clicks;
    };
    const Case cases[] = {
        {"menu_bar.game_btn", "GameScene", 1},
        {"menu_bar.shop_btn", "ShopScene", 1},
        {"menu_bar.data_btn", "DataScene", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        startGame();
        showRecords();
        // Empties the sound list so that only what follows from the tap is counted.
        audioLines();
        tap(c.button);
        runtime->runFrames(1);
        EXPECT_EQ(main->currentScreenName(), c.screen);
        std::vector<std::string> sounds = audioLines();
        EXPECT_EQ(
            std::count_if(sounds.begin(), sounds.end(),
                          [](const std::string& s) { return s.find("effect ClickSound") == 0; }),
            c.clicks);
    }
}

TEST_F(RecordsScreenTest, ReviewOpensTheReviewPageAndRecordsIt) {
    startGame();
    showRecords();
    openedUrls();
    tap("review_btn");
    EXPECT_EQ(openedUrls(),
              std::vector<std::string>{"http://portal.test/api_v1/review.php?app_id=60"});
    const rt::Value* flag = main->so.get("reviewFlg");
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->number(), 1);
}

TEST_F(RecordsScreenTest, TheOpeningReplaysInRecordsModeWithItsMusicAndClosesAnyTime) {
    startGame();
    showRecords();
    audioLines();
    tap("op_btn");
    DataScene& s = scene();
    EXPECT_EQ(s.opPop.stat, 1);
    // opPop holds the popup's state and op_pop is the object on the screen; both must agree on
    // opening here and on closing below.
    EXPECT_EQ(s.opPop.modeFlg, OpPop::MODE_RECORDS);
    EXPECT_EQ(s.op_pop.x, 0);
    EXPECT_TRUE(s.op_pop.visible);
    EXPECT_TRUE(s.opPop.close_btn2.visible) << "records mode can close during the story";
    EXPECT_EQ(main->sound.mainSoundFlg, 3);

    runtime->runFrames(3);
    tap("op_pop.close_btn2");
    EXPECT_EQ(s.opPop.stat, 0);
    EXPECT_EQ(s.op_pop.x, Screen::CLOSED_X);
    EXPECT_FALSE(s.op_pop.visible);
    // The flag goes from 3 during the replay back to 1, so closing early must also hand the music
    // back to the screen.
    EXPECT_EQ(main->sound.mainSoundFlg, 1);
    EXPECT_EQ(main->currentScreenName(), "DataScene");
}

TEST_F(RecordsScreenTest, TheCalculatingOverlayShowsForOneFrameAfterAResumeAndIsLogged) {
    startGame();
    showRecords();
    auto& overlay = screenChild<rt::DisplayObject>("culc_mc");
    EXPECT_FALSE(overlay.visible);
    // Taken as the starting count: the resume below must raise it to exactly 2.
    EXPECT_EQ(logCount("計算中表示"), 1) << "the launch's own cycle";

    // Going to the background and back starts another cycle without leaving the screen, so the
    // reference to the overlay stays good.
    runtime->lifecycle().emit(rt::Lifecycle::Kind::Deactivate);
    runtime->lifecycle().emit(rt::Lifecycle::Kind::Activate);
    runtime->runFrames(1);
    EXPECT_TRUE(overlay.visible);
    EXPECT_EQ(logCount("計算中表示"), 2);
    // The overlay lasts for the one frame checked above; this second frame must hide it and leave
    // culcFlg at 3.
    runtime->runFrames(1);
    EXPECT_FALSE(overlay.visible);
    EXPECT_EQ(main->economy.culcFlg, 3);
    EXPECT_EQ(main->currentScreenName(), "DataScene");
}

}  // namespace
