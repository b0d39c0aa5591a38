/*
 * Drives the wall of grains directly, without the factory screen, one play_loop() at a time from
 * INTRO through SLIDE_IN, PLAY and SLIDE_OUT back to IDLE, while a small host records what the
 * wall reports. Touches only note where the finger is; the next play_loop() turns them into
 * strokes, knocks grains, closes emptied layers and refills the top. Cells hold grain numbers from
 * a shared pool, with -1 for a hole.
 */
#include "factory/FeverWall.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "runtime/Stage.hpp"

namespace {

struct Host : FeverWallHost {
    void stopChocoAnime() override { ++animeStops; }
    void addFeverTsubuNum(int32_t count) override { counts.push_back(count); }
    void delFeverTsubuNum() override { ++countsCleared; }
    int animeStops = 0;
    std::vector<int32_t> counts;
    int countsCleared = 0;
};

// A field 100 pixels down the stage, its wall brought down and in play.
class Wall : public ::testing::Test {
protected:
    static constexpr double FIELD_Y = 100;

    // Also called by hand to start a case over: it puts a new field and wall in place, while host
    // and stage carry on, so host.counts has to be cleared separately.
    void SetUp() override {
        field = stage->addChild(std::make_shared<rt::Container>());
        field->y = FIELD_Y;
        wall = std::make_unique<FeverWall>(*field, nullptr, host);
    }
    void bringDown() {
        wall->feverDispStat = FeverWall::INTRO;
        wall->setAllFeverTsubu();
        for (int i = 0; i < 45; ++i) wall->play_loop();
        ASSERT_EQ(wall->feverDispStat, FeverWall::PLAY);
    }
    // The wall takes stage coordinates, so the field's offset is added back.
    void down(double fx, double fy) { wall->_fever_tapDown({fx, fy + FIELD_Y}); }
    void move(double fx, double fy) { wall->_fever_tapMove({fx, fy + FIELD_Y}); }
    const FeverTsubu& grain(int32_t layer, int32_t column) {
        // A hole's -1 becomes a huge size_t, so at() throws instead of reading outside the pool.
        int32_t n = wall->feverTsubuIndexArray[layer][column];
        return *wall->feverTsubuArray.at(static_cast<size_t>(n));
    }
    int standing() {
        int n = 0;
        for (const auto& g : wall->feverTsubuArray) n += g->stat == FeverTsubu::STANDING;
        return n;
    }

    std::shared_ptr<rt::Stage> stage = std::make_shared<rt::Stage>();
    rt::Container* field = nullptr;
    Host host;
    std::unique_ptr<FeverWall> wall;
};

}  // namespace

TEST_F(Wall, StartsAboveTheFieldAndArrivesAfterTheIntroAndFifteenSteps) {
    wall->feverDispStat = FeverWall::INTRO;
    wall->setAllFeverTsubu();
    EXPECT_EQ(wall->feverTsubuIndexArray[0][0], 0);
    // Six layers of 20, numbered row by row: 5 × 20 + 19 = 119. A grain takes 32 by 54 pixels, so
    // layer 5 starts at -27 - 5 × 54 = -297.
    EXPECT_EQ(wall->feverTsubuIndexArray[5][19], 119);
    EXPECT_DOUBLE_EQ(grain(0, 0).x, 16);
    EXPECT_DOUBLE_EQ(grain(0, 19).x, 624);
    EXPECT_DOUBLE_EQ(grain(0, 0).y, -27);
    EXPECT_DOUBLE_EQ(grain(5, 0).y, -297);
    for (int i = 0; i < 30; ++i) wall->play_loop();
    EXPECT_EQ(wall->feverDispStat, FeverWall::SLIDE_IN);
    EXPECT_EQ(host.animeStops, 1);
    for (int i = 0; i < 14; ++i) wall->play_loop();
    EXPECT_EQ(wall->feverDispStat, FeverWall::SLIDE_IN);
    wall->play_loop();
    EXPECT_EQ(wall->feverDispStat, FeverWall::PLAY);
    // The slide covers 270 pixels, from -27 to 243, in 15 steps. Layer 5 ends at -27, just above
    // the field.
    EXPECT_EQ(wall->feverTsubuPosY, 243);
    EXPECT_DOUBLE_EQ(grain(0, 7).y, 243);
    EXPECT_DOUBLE_EQ(grain(5, 7).y, -27);
}

TEST_F(Wall, ASwipeAcrossTheLowestLayerKnocksAllTwentyAndTheWallClosesUpAtOnce) {
    bringDown();
    std::vector<int32_t> above(wall->feverTsubuIndexArray[1].begin(),
                               wall->feverTsubuIndexArray[1].end());
    down(2, 243);
    move(638, 243);
    wall->play_loop();
    EXPECT_EQ(host.counts, (std::vector<int32_t>{20}));
    // Layer 1 has dropped into layer 0 by one grain's height; a fresh layer stands on top.
    for (size_t j = 0; j < 20; ++j) {
        EXPECT_EQ(wall->feverTsubuIndexArray[0][j], above[j]);
        EXPECT_DOUBLE_EQ(grain(0, static_cast<int32_t>(j)).y, 243);
        EXPECT_DOUBLE_EQ(grain(4, static_cast<int32_t>(j)).y, 243 - 54 * 4);
        EXPECT_NE(wall->feverTsubuIndexArray[5][j], -1);
        EXPECT_DOUBLE_EQ(grain(5, static_cast<int32_t>(j)).y, -27);
    }
    // The 100 grains left plus 20 new ones from the pool; the knocked ones are falling and no
    // longer count.
    EXPECT_EQ(standing(), 120);
}

TEST_F(Wall, HolesStayAndOnlyAWholeEmptyLayerClosesUp) {
    bringDown();
    // A touch held on one grain: a stroke whose segment is a point.
    down(16, 243);
    wall->play_loop();
    wall->play_loop();
    EXPECT_EQ(host.counts, (std::vector<int32_t>{1}));
    EXPECT_EQ(wall->feverTsubuIndexArray[0][0], -1);
    EXPECT_DOUBLE_EQ(grain(1, 0).y, 243 - 54);
    EXPECT_FALSE(wall->checkRetsuDeleted(0));
}

struct PointCase {
    const char* what;
    // Where the finger is on each frame of the stroke.
    std::vector<rt::Point> points;
    std::vector<int32_t> counts;
};

TEST_F(Wall, TheStartingPointAndNegativePointsDrawNoSegment) {
    const PointCase cases[] = {
        // Q at the field's corner stands for none: no segment from there down column 0.
        {"from no point", {{16, 243}, {16, 243}}, {1}},
        // A point left of or above the field is skipped; the next segment starts at the last
        // good point, across columns 3 to 0.
        {"past a point above the field", {{100, 243}, {100, -5}, {16, 243}}, {4}},
        {"past a point left of the field", {{100, 243}, {-1, 243}, {16, 243}}, {4}},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.what);
        host.counts.clear();
        SetUp();
        bringDown();
        // Set without down(), so that the stroke begins with no previous point; down() would
        // record one.
        wall->feverTapFlg = 1;
        for (rt::Point p : c.points) {
            move(p.x, p.y);
            wall->play_loop();
        }
        EXPECT_EQ(host.counts, c.counts);
    }
}

TEST_F(Wall, AStrokeEndsWhenTheFingerLiftsOrLeaves) {
    bringDown();
    down(16, 243);
    wall->_fever_tapUp();
    move(300, 243);
    wall->play_loop();
    EXPECT_TRUE(host.counts.empty());
    // A second touch-down during a stroke keeps the stroke's previous point.
    down(16, 243);
    down(600, 100);
    EXPECT_EQ(wall->feverTapPreX, 16);
    EXPECT_EQ(wall->feverTapPreY, 243);
}

TEST_F(Wall, AnEmptyPoolTakesTheLowestGrainOrLeavesTheCellEmpty) {
    for (const auto& g : wall->feverTsubuArray) g->_set(16, -50);
    // All are in use above the field, so there is none to take. Once some are within it, the one
    // with the greatest y goes, here 31 at 420; a freed grain such as 90 comes before any in use.
    EXPECT_EQ(wall->getUseableTsubuNo(), -1);
    wall->feverTsubuArray[30]->y = 200;
    wall->feverTsubuArray[31]->y = 420;
    wall->feverTsubuArray[32]->y = 10;
    EXPECT_EQ(wall->getUseableTsubuNo(), 31);
    wall->feverTsubuArray[90]->_del();
    EXPECT_EQ(wall->getUseableTsubuNo(), 90);

    // In play: a refilled top layer with only two grains to be had.
    wall->delAllFeverTsubu();
    for (const auto& g : wall->feverTsubuArray) g->_set(16, -50);
    wall->feverDispStat = FeverWall::PLAY;
    wall->feverTsubuArray[7]->y = 300;
    wall->feverTsubuArray[8]->y = 310;
    for (auto& layer : wall->feverTsubuIndexArray) layer.fill(-1);
    // Layer 0 names grain 0 throughout, so it does not count as empty. The top layer then takes 8
    // at y 310 and 7 at 300; after that the pool has none left to give.
    wall->feverTsubuIndexArray[0].fill(0);
    wall->play_loop();
    EXPECT_EQ(wall->feverTsubuIndexArray[5][0], 8);
    EXPECT_EQ(wall->feverTsubuIndexArray[5][1], 7);
    for (size_t j = 2; j < 20; ++j) EXPECT_EQ(wall->feverTsubuIndexArray[5][j], -1) << j;
}

TEST_F(Wall, SlidingOutTakesTheStandingGrainsUpAndFreesEverything) {
    bringDown();
    down(16, 243);
    wall->play_loop();
    wall->play_loop();
    // Its cell is already -1, so the grain is reached through the pool: number 0 stood in layer 0,
    // column 0.
    const FeverTsubu& knocked = *wall->feverTsubuArray[0];
    ASSERT_EQ(knocked.stat, FeverTsubu::FALLING);
    double knockedY = knocked.y;
    double standingY = grain(1, 0).y;
    wall->_fever_tapUp();
    wall->feverDispStat = FeverWall::SLIDE_OUT;
    // A falling grain goes on down by 30 while standing ones rise by 18; 15 such steps undo the
    // 270 pixels of the slide in.
    wall->play_loop();
    EXPECT_DOUBLE_EQ(knocked.y, knockedY + 30);
    EXPECT_DOUBLE_EQ(grain(1, 0).y, standingY - 18);
    for (int i = 0; i < 14; ++i) wall->play_loop();
    EXPECT_EQ(wall->feverDispStat, FeverWall::IDLE);
    EXPECT_EQ(host.countsCleared, 1);
    for (const auto& g : wall->feverTsubuArray) EXPECT_FALSE(g->_isActive());
    for (int32_t i = 0; i < 6; ++i) EXPECT_TRUE(wall->checkRetsuDeleted(i));
}

TEST_F(Wall, IndexOperationsIgnoreNumbersOutsideThePool) {
    bringDown();
    // The same number is placed in two cells to show that a release clears both.
    wall->feverTsubuIndexArray[2][3] = wall->feverTsubuIndexArray[0][0];
    wall->releaseFeverTsubuIndex(0);
    EXPECT_EQ(wall->feverTsubuIndexArray[0][0], -1);
    EXPECT_EQ(wall->feverTsubuIndexArray[2][3], -1);
    auto before = wall->feverTsubuIndexArray;
    // -1 marks a hole and 140 lies past the pool, so neither may touch a cell; layer 6 does not
    // exist and is not reported as emptied.
    wall->releaseFeverTsubuIndex(-1);
    wall->releaseFeverTsubuIndex(140);
    EXPECT_EQ(wall->feverTsubuIndexArray, before);
    EXPECT_FALSE(wall->checkRetsuDeleted(6));
}
