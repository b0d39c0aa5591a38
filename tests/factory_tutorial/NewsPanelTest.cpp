// The news panel of the factory screen: whose headlines it shows, how often, and its fold.

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "../factory_screen/FactoryFixture.hpp"
#include "../support/GameFontLayout.hpp"
#include "factory/MsgPro.hpp"
#include "factory/TickerScroll.hpp"
#include "runtime/TextField.hpp"

namespace {

class NewsPanelTest : public FactoryTest {
protected:
    // The factory screen built with these floors open and the panel shown.
    void startWithFloors(std::initializer_list<int> open) {
        // The economy is filled in before toGame because the new screen is built from it. Step 7
        // is the finished tutorial, which keeps its popups out of the way.
        start();
        main->economy.gameStartFlg = 1;
        main->economy.tutoFlg = 7;
        for (int floor : open) SaveArray::set(main->economy.floorOpenFlgArray, floor, 1);
        main->economy.totalMakeMoney = 2000;
        main->toGame();
        passGate();
        runtime->runFrames(2);  // the offline calculation
        runtime->runFrames(1);  // the first normal update shows the panel
        // Drops the sounds of building the screen, so later checks see only what the test itself
        // caused.
        runtime->audio().takeEvents();
    }
    std::string headline() { return screenChild<rt::TextField>("news_btn._panel.msg_text").text(); }
    // Finds the floor by comparing the text with every floor's headlines. Text that matches none
    // gives -1, which no expected set contains, so a foreign headline fails the test.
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

// Every headline laid out by the renderer's own layout in the game's font: one line, at a size
// still easy to read, inside the panel's height; one too long for the panel at that size glides
// until its end shows inside the panel, and it never starts cut.
class NewsFitTest : public NewsPanelTest {
protected:
    static constexpr int SMALLEST_SIZE = 17;

    GameFontLayout fonts_;
};

// The longest headline glides, holds at its end and comes back to its start; folding the
// panel puts it back at its start, where it waits again after the next unfolding.
TEST_F(NewsPanelTest, AGlidingHeadlineStartsOverAndWaitsAtItsStartAfterAFold) {
    startWithFloors({0});
    auto& box = screenChild<rt::TextField>("news_btn._panel.msg_text");
    const double startX = box.x;
    std::string_view longest;
    for (std::string_view text : MsgPro::FLOOR_MSG_ARRAY)
        if (text.size() > longest.size()) longest = text;
    auto glideFrames = [&](int frames) {
        int moving = 0;
        for (int i = 0; i < frames; ++i) {
            double before = box.x;
            scene().news.newsReloadCnt = 0;
            runtime->runFrames(1);
            moving += box.x != before ? 1 : 0;
        }
        return moving;
    };
    scene().news.setNews(longest);
    EXPECT_EQ(glideFrames(TickerScroll::HOLD_START_FRAMES - 1), 0);
    EXPECT_GT(glideFrames(60), 0);
    const double end = box.x;
    ASSERT_LT(end, startX);
    // Held at its end, then back to its start: the only moves are the glide out and the jump.
    glideFrames(TickerScroll::HOLD_END_FRAMES + 1);
    EXPECT_EQ(box.x, startX);

    EXPECT_GT(glideFrames(60), 0);
    touchPanel();  // fold
    runtime->runFrames(10);
    EXPECT_EQ(panelFrame(), 1);
    EXPECT_EQ(box.x, startX);
    touchPanel();  // unfold
    runtime->runFrames(6);
    ASSERT_EQ(panelFrame(), 7);
    EXPECT_EQ(glideFrames(TickerScroll::HOLD_START_FRAMES - 2), 0);
    EXPECT_GT(glideFrames(30), 0);
}

TEST_F(NewsFitTest, EveryHeadlineStaysOnOneLineAndTheLongOnesGlideToTheirEnd) {
    startWithFloors({0});
    auto& panel = screenChild<rt::Container>("news_btn._panel");
    auto& box = screenChild<rt::TextField>("news_btn._panel.msg_text");
    ASSERT_TRUE(panel.clipRect().has_value());
    const rt::Rect clip = *panel.clipRect();
    const double startX = box.x;
    int glided = 0;
    for (std::string_view text : MsgPro::FLOOR_MSG_ARRAY) {
        SCOPED_TRACE(text);
        scene().news.setNews(text);
        scene().news.newsReloadCnt = 0;
        rt::TextLayout layout;
        layout.update(box, fonts_.atlas());
        EXPECT_EQ(layout.lineCount(), 1u);
        EXPECT_GE(layout.fontSize(), SMALLEST_SIZE);
        const rt::Rect& ink = layout.inkBounds();
        EXPECT_GE(box.y + ink.y, clip.y);
        EXPECT_LE(box.y + ink.y + ink.h, clip.y + clip.h);
        const double width = layout.widestLine();
        EXPECT_GE(startX, clip.x);

        // Along the glide: never back right of its start, and once its end is inside the clip.
        double leftmost = box.x;
        for (int frame = 0; frame < 230; ++frame) {
            runtime->runFrames(1);
            EXPECT_LE(box.x, startX);
            leftmost = std::min(leftmost, box.x);
        }
        if (width <= box.width) {
            EXPECT_EQ(leftmost, startX) << "a headline that fits stands still";
            continue;
        }
        ++glided;
        EXPECT_LE(leftmost + width, clip.x + clip.w) << "its end never showed";
        EXPECT_GE(leftmost + width, clip.x + clip.w - 20) << "it glided on past its end";
    }
    // The table has headlines of both kinds, or this test proves half of what it says.
    EXPECT_GT(glided, 0);
    EXPECT_LT(glided, static_cast<int>(MsgPro::FLOOR_MSG_ARRAY.size()));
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
