// The news panel of the factory screen: whose headlines it shows, how often, and its fold.
#include <set>
#include <string>

#include "../factory_screen/FactoryFixture.hpp"
#include "factory/MsgPro.hpp"
#include "runtime/TextField.hpp"
#include "runtime/gfx/Utf8.hpp"

namespace {

class NewsPanelTest : public FactoryTest {
protected:
    // The factory screen built with these floors open and the panel shown.
    void startWithFloors(std::initializer_list<int> open) {
        start();
        main->economy.gameStartFlg = 1;
        main->economy.tutoFlg = 7;
        for (int floor : open) SaveArray::set(main->economy.floorOpenFlgArray, floor, 1);
        main->economy.totalMakeMoney = 2000;
        main->toGame();
        passGate();
        runtime->runFrames(2);  // the offline calculation
        runtime->runFrames(1);  // the first normal update shows the panel
        runtime->audio().takeEvents();
    }
    std::string headline() { return screenChild<rt::TextField>("news_btn._panel.msg_text").text(); }
    static int floorOf(const std::string& text) {
        for (int f = 0; f < MsgPro::FLOOR_NUM; ++f) {
            for (int m = 0; m < MsgPro::FLOOR_MSG_NUM; ++m)
                if (MsgPro::getFloorNews(f, m) == text) return f;
        }
        return -1;
    }
    // The folded panel's tab in the information bar, or the panel once it is out.
    void touchPanel() {
        const auto& tab = screenChild<rt::DisplayObject>("news_btn.tab");
        tapObject(tab.visible ? tab : screenChild<rt::DisplayObject>("news_btn._panel"));
    }
    int panelFrame() { return scene().news_btn.currentFrame(); }
    const rt::Value* savedOpenFlg() { return main->so.get("newsOpenFlg"); }
};

TEST_F(NewsPanelTest, HeadlinesComeFromOpenFloorsOnly) {
    struct Case {
        std::initializer_list<int> open;
        std::set<int> expected;
    };
    const Case cases[] = {{{}, {0}}, {{0}, {0}}, {{0, 2, 7}, {0, 2, 7}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.size());
        startWithFloors(c.open);
        std::set<int> seen;
        for (int i = 0; i < 200; ++i) {
            scene().news.setRandomNews();
            seen.insert(floorOf(headline()));
        }
        EXPECT_EQ(seen, c.expected);
    }
}

TEST_F(NewsPanelTest, ANewlyOpenedFloorJoinsFromTheNextHeadline) {
    startWithFloors({0});
    std::string before = headline();
    SaveArray::set(main->economy.floorOpenFlgArray, 5, 1);
    EXPECT_EQ(headline(), before);
    std::set<int> seen;
    for (int i = 0; i < 100; ++i) {
        scene().news.setRandomNews();
        seen.insert(floorOf(headline()));
    }
    EXPECT_EQ(seen, (std::set<int>{0, 5}));
}

TEST_F(NewsPanelTest, ReloadsEvery241FramesWhileUnfoldedAndWaitsWhileFolded) {
    startWithFloors({0});
    EXPECT_EQ(scene().news.newsReloadCnt, 1);
    runtime->runFrames(239);
    EXPECT_EQ(scene().news.newsReloadCnt, 240);
    runtime->runFrames(1);
    EXPECT_EQ(scene().news.newsReloadCnt, 0);

    runtime->runFrames(100);
    touchPanel();  // fold
    runtime->runFrames(300);
    EXPECT_EQ(scene().news.newsReloadCnt, 100);
    std::string folded = headline();
    touchPanel();  // unfold: the last headline again, the count goes on
    EXPECT_EQ(headline(), folded);
    runtime->runFrames(140);
    EXPECT_EQ(scene().news.newsReloadCnt, 240);
}

TEST_F(NewsPanelTest, FoldsAndUnfoldsOnlyFromRestAndSavesEachToggle) {
    startWithFloors({0});
    ASSERT_TRUE(scene().news_btn.visible);
    EXPECT_EQ(panelFrame(), 7);

    touchPanel();
    EXPECT_EQ(panelFrame(), 8);
    EXPECT_EQ(scene().news.newsOpenFlg, 0);
    ASSERT_NE(savedOpenFlg(), nullptr);
    EXPECT_EQ(savedOpenFlg()->number(), 0);
    EXPECT_EQ(audioLines(), std::vector<std::string>{"effect ClickSound at 1"});

    runtime->runFrames(2);
    touchPanel();  // during the fold: nothing, not even a sound
    EXPECT_EQ(scene().news.newsOpenFlg, 0);
    EXPECT_TRUE(audioLines().empty());
    runtime->runFrames(3);
    EXPECT_EQ(panelFrame(), 1);
    EXPECT_FALSE(scene().news_btn.isPlaying());

    touchPanel();
    EXPECT_EQ(panelFrame(), 2);
    EXPECT_EQ(savedOpenFlg()->number(), 1);
    runtime->runFrames(3);
    touchPanel();  // during the unfold
    EXPECT_EQ(scene().news.newsOpenFlg, 1);
    runtime->runFrames(10);
    EXPECT_EQ(panelFrame(), 7);
    EXPECT_FALSE(scene().news_btn.isPlaying());
}

TEST_F(NewsPanelTest, FoldedPanelStaysFoldedOnTheNextBuild) {
    startWithFloors({0});
    touchPanel();
    runtime->runFrames(10);
    main->toGame();
    passGate();
    EXPECT_EQ(scene().news.newsOpenFlg, 0);
    EXPECT_EQ(panelFrame(), 1);
    EXPECT_FALSE(headline().empty());
}

TEST_F(NewsPanelTest, FeverKeepsThePanelAsItIs) {
    startWithFloors({0});
    scene().feverStat = 2;
    touchPanel();
    EXPECT_EQ(panelFrame(), 7);
    EXPECT_EQ(scene().news.newsOpenFlg, 1);
    EXPECT_TRUE(audioLines().empty());
}

// Each character counted as a full-width square of the font size, wrapped at the box's width.
TEST_F(NewsPanelTest, EveryHeadlineFitsTheBoxOnAtMostTwoLines) {
    startWithFloors({0});
    auto& box = screenChild<rt::TextField>("news_btn._panel.msg_text");
    ASSERT_TRUE(box.wordWrap);
    const rt::TextStyle* style = box.style();
    ASSERT_NE(style, nullptr);
    auto perLine = static_cast<size_t>(box.width / (style->size + style->letterSpacing));
    for (std::string_view text : MsgPro::FLOOR_MSG_ARRAY) {
        SCOPED_TRACE(text);
        size_t chars = 0;
        for (size_t pos = 0; pos < text.size(); ++chars) rt::decodeUtf8(text, pos);
        size_t rows = (chars + perLine - 1) / perLine;
        EXPECT_LE(rows, 2u);
        double height = style->size * (1 + style->lineSpacing * static_cast<double>(rows - 1));
        EXPECT_LE(height, box.height);
    }
}

}  // namespace

TEST_F(NewsPanelTest, SavedFlagsReadAsWrappedIntegers) {
    struct Case {
        double news, kiroku;
        int32_t newsOpenFlg, feverTsubuCntKiroku;
    };
    // 3e9 wraps below zero (kept at its default); 2^32 + 0.5 truncates and wraps to 0.
    const Case cases[] = {
        {3e9, 1e10, 1, 1410065408},
        {4294967296.5, 0.5, 0, 0},
        {0.9, 12.7, 0, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.news);
        start();
        main->so.set("newsOpenFlg", rt::Value(c.news));
        main->so.set("feverTsubuCntKiroku", rt::Value(c.kiroku));
        main->toGame();
        EXPECT_EQ(scene().news.newsOpenFlg, c.newsOpenFlg);
        EXPECT_EQ(scene().feverTsubuCntKiroku, c.feverTsubuCntKiroku);
    }
}
