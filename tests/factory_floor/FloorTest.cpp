/*
 * Drives single floor rows through their public fields and play_loop, checking the layout, the
 * texts, the opening and the two animations. A row starts closed; _open shows it at once, while
 * firstOpen also plays the sound and slides the cover away over later play_loop calls. setFloorLv
 * stores the device count, places the strips and rewrites the texts, and the count also sets how
 * fast the machinery runs. The device pictures and the machinery keep separate counters, and both
 * stand still while the floor is closed or frozen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "FloorFixture.hpp"
#include "runtime/Stage.hpp"

namespace {

using Floors = FloorFixture;

// The order is that of souchiBMArray, so index 0 is the front row, which fills first.
std::vector<double> stripXs(const Floor& floor) {
    std::vector<double> xs;
    for (const SouchiBM* row : floor.souchiBMArray) xs.push_back(row->x);
    return xs;
}

// Calls play_loop directly, with no stage or clock, so the update counts in the tests are exact.
void runUpdates(Floor& floor, int updates) {
    for (int i = 0; i < updates; ++i) floor.play_loop();
}

}  // namespace

TEST_F(Floors, LabelsCountFromB1FDownToB13F) {
    EXPECT_EQ(makeFloor(0)->num_text->text(), "B1F");
    EXPECT_EQ(makeFloor(9)->num_text->text(), "B10F");
    EXPECT_EQ(makeFloor(12)->num_text->text(), "B13F");
}

TEST_F(Floors, StacksItsPartsFromBackgroundToLabel) {
    auto floor = makeFloor(3);
    // Row 0 is added last of the four strips and so is drawn in front of the others. The cover
    // lies above both info texts but below the number, which is why a closed floor still shows its
    // label.
    std::vector<const rt::DisplayObject*> expected = {
        floor->haikeiBM,         floor->souchiBMArray[3], floor->souchiBMArray[2],
        floor->souchiBMArray[1], floor->souchiBMArray[0], floor->floorAnime,
        floor->info_text1,       floor->info_text2,       floor->closedBM,
        floor->num_text};
    ASSERT_EQ(floor->numChildren(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(floor->childAt(i), expected[i]) << i;

    EXPECT_EQ(floor->haikeiBM->image(), images.find("IMG_FloorHaikei3"));
    EXPECT_EQ(floor->closedBM->image(), images.find("IMG_Closed"));
    const std::vector<const rt::DisplayObject*> art = {floor->haikeiBM, floor->closedBM,
                                                       floor->floorAnime};
    for (const rt::DisplayObject* part : art) {
        EXPECT_EQ(part->x, -100);
        EXPECT_EQ(part->y, 0);
    }
}

TEST_F(Floors, DeviceRowsRestLeftOfTheOriginSmallerAndHigherTowardsTheBack) {
    auto floor = makeFloor(0);
    // Half of the 180-high background.
    EXPECT_EQ(floor->stdLineY, 90);
    // The values scale with the row: x is -780 times the scale and the step 65 times it, so row 1
    // gets -702 and 58.5. With 780 wide art each strip thus ends at the row's x 0, and a floor
    // without devices shows none.
    const double xs[] = {-780, -702, -624, -546};
    const double tops[] = {90, 85, 82, 80};
    const double scales[] = {1, 0.9, 0.8, 0.7};
    const double steps[] = {65, 58.5, 52, 45.5};
    for (int r = 0; r < Floor::SOUCHI_Y_NUM; ++r) {
        const SouchiBM& row = *floor->souchiBMArray[r];
        EXPECT_DOUBLE_EQ(row.x, xs[r]) << r;
        EXPECT_EQ(row.y, tops[r]) << r;
        EXPECT_DOUBLE_EQ(row.scaleX, scales[r]) << r;
        EXPECT_DOUBLE_EQ(row.scaleY, scales[r]) << r;
        EXPECT_DOUBLE_EQ(floor->souchiStepArray[r], steps[r]) << r;
        EXPECT_TRUE(row._isActive());
        EXPECT_TRUE(row.visible);
        // One set of frame images for all four rows.
        EXPECT_EQ(row.bitmapArray, floor->souchiBMArray[0]->bitmapArray);
        EXPECT_EQ(row.image(), images.find("IMG_Souchi0_0"));
    }
    EXPECT_EQ(floor->souchiBMArray[1]->name, "souchiBMArray[1]");
}

TEST_F(Floors, StripsSlideRightOneStepPerDeviceFillingTheFrontRowFirst) {
    struct Case {
        int32_t devices;
        std::vector<double> xs;
    };
    // The rows hold 8, 9, 11 and 12 devices, 40 in total, and a row starts moving once those
    // before it are full. With 9 devices row 0 has moved 8 * 65 = 520, from -780 to -260, and row
    // 1 takes the ninth: -702 + 58.5 = -643.5. From 40 on nothing moves any further.
    const Case cases[] = {
        {0, {-780, -702, -624, -546}},    {1, {-715, -702, -624, -546}},
        {8, {-260, -702, -624, -546}},    {9, {-260, -643.5, -624, -546}},
        {17, {-260, -175.5, -624, -546}}, {29, {-260, -175.5, -52, -500.5}},
        {40, {-260, -175.5, -52, 0}},     {41, {-260, -175.5, -52, 0}},
        {1000, {-260, -175.5, -52, 0}},
    };
    for (const Case& c : cases) {
        auto floor = makeFloor(0);
        floor->setFloorLv(c.devices);
        std::vector<double> xs = stripXs(*floor);
        for (size_t r = 0; r < xs.size(); ++r)
            EXPECT_NEAR(xs[r], c.xs[r], 1e-9) << c.devices << " devices, row " << r;
    }
}

TEST_F(Floors, InfoLinesShowNameCountAndProduction) {
    struct Case {
        int32_t floor;
        int32_t devices;
        double mps;
        const char* line1;
        const char* line2;
    };
    const Case cases[] = {
        {0, 0, 0, "ミルク:0枚", "0.0粒/秒"},
        {0, 12, 1.2, "ミルク:12枚", "1.2粒/秒"},
        {0, 1024, 1234.56, "ミルク:1,024枚", "1,234.6粒/秒"},
        {0, 1000, 100, "ミルク:1,000枚", "100.0粒/秒"},
        {0, -5, 0, "ミルク:0枚", "0.0粒/秒"},
        {5, 3, 300, "あずき:3枚", "300.0粒/秒"},
    };
    for (const Case& c : cases) {
        // Set before setFloorLv, because the production line is written from the host's value at
        // that moment and not kept up to date.
        host.mps[static_cast<size_t>(c.floor)] = c.mps;
        auto floor = makeFloor(c.floor);
        floor->setFloorLv(c.devices);
        EXPECT_EQ(floor->info_text1->text(), c.line1);
        EXPECT_EQ(floor->info_text2->text(), c.line2);
    }
}

TEST_F(Floors, NegativeCountIsStoredAsZeroAndMovesNothing) {
    auto floor = makeFloor(1);
    floor->setFloorLv(-3);
    EXPECT_EQ(floor->floorLv, 0);
    EXPECT_EQ(stripXs(*floor), (std::vector<double>{-780, -702, -624, -546}));
}

TEST_F(Floors, InfoLinesAreRewrittenOnlyWhenAsked) {
    auto floor = makeFloor(0);
    floor->_open();
    host.mps[0] = 9;
    // 30 updates take the floor past the change of device picture at 25, so neither animation
    // refreshes the texts.
    runUpdates(*floor, 30);
    EXPECT_EQ(floor->info_text2->text(), "0.0粒/秒");
    floor->reloadInfo();
    EXPECT_EQ(floor->info_text2->text(), "9.0粒/秒");
}

TEST_F(Floors, ClosedFloorShowsItsLabelOverTheCoverAndDoesNothing) {
    auto floor = makeFloor(4);
    EXPECT_EQ(floor->openedFlg, 0);
    EXPECT_TRUE(floor->closedBM->visible);
    EXPECT_FALSE(floor->floorAnime->visible);
    EXPECT_GT(floor->childIndex(floor->num_text), floor->childIndex(floor->closedBM));
    EXPECT_LT(floor->childIndex(floor->info_text2), floor->childIndex(floor->closedBM));

    // 200 updates would be eight picture changes and more than one machinery cycle of 130, so
    // unchanged counters prove that a closed floor skips both.
    runUpdates(*floor, 200);
    EXPECT_EQ(floor->souchiAnimeCnt, 0);
    EXPECT_EQ(floor->floorAnimeFrameCnt, 1);
    EXPECT_EQ(floor->souchiBMArray[0]->frameNo, 0);
    EXPECT_EQ(floor->closedBM->y, 0);
}

TEST_F(Floors, OpenWhenBuiltShowsTheMachineryWithoutSoundOrSlide) {
    auto floor = makeFloor(2);
    floor->_open();
    floor->setFloorLv(0);
    EXPECT_EQ(floor->openedFlg, 1);
    EXPECT_TRUE(floor->floorAnime->visible);
    EXPECT_FALSE(floor->closedBM->visible);
    EXPECT_EQ(floor->openAnimeFlg, 0);
    EXPECT_EQ(host.openSounds, 0);
    EXPECT_EQ(floor->info_text1->text(), "いちご:0枚");
}

TEST_F(Floors, FirstOpenSlidesTheCoverUp180PixelsIn60UpdatesAndHidesItInThe61st) {
    auto floor = makeFloor(0);
    floor->firstOpen();
    EXPECT_EQ(host.openSounds, 1);
    EXPECT_EQ(floor->openedFlg, 1);
    EXPECT_TRUE(floor->floorAnime->visible);
    EXPECT_TRUE(floor->closedBM->visible);

    // The cover rises 180 / 60 = 3 pixels an update. Update 60 completes the move; the flag and
    // the cover's visibility change in the one after, so anything waiting for the end must allow
    // 61 updates.
    runUpdates(*floor, 1);
    EXPECT_EQ(floor->closedBM->y, -3);
    runUpdates(*floor, 59);
    EXPECT_EQ(floor->closedBM->y, -180);
    EXPECT_EQ(floor->openAnimeCnt, 60);
    EXPECT_TRUE(floor->closedBM->visible);
    EXPECT_EQ(floor->openAnimeFlg, 1);

    runUpdates(*floor, 1);
    EXPECT_FALSE(floor->closedBM->visible);
    EXPECT_EQ(floor->openAnimeFlg, 0);
    EXPECT_EQ(floor->closedBM->y, -180);
    runUpdates(*floor, 10);
    EXPECT_EQ(floor->closedBM->y, -180);
    EXPECT_EQ(host.openSounds, 1);
}

TEST_F(Floors, DevicesChangePictureEvery25UpdatesCyclingThree) {
    auto floor = makeFloor(6);
    floor->_open();
    const SouchiBM& front = *floor->souchiBMArray[0];
    // The counter runs from 0 to 24 and returns to 0 in the update that changes the pictures, so
    // the changes here fall on updates 25, 50 and 75.
    runUpdates(*floor, 24);
    EXPECT_EQ(front.frameNo, 0);
    EXPECT_EQ(floor->souchiAnimeCnt, 24);
    runUpdates(*floor, 1);
    EXPECT_EQ(floor->souchiAnimeCnt, 0);
    for (const SouchiBM* row : floor->souchiBMArray) {
        EXPECT_EQ(row->frameNo, 1);
        EXPECT_EQ(row->image(), images.find("IMG_Souchi6_1"));
    }
    runUpdates(*floor, 25);
    EXPECT_EQ(front.image(), images.find("IMG_Souchi6_2"));
    runUpdates(*floor, 25);
    EXPECT_EQ(front.frameNo, 0);
    EXPECT_EQ(front.image(), images.find("IMG_Souchi6_0"));
}

TEST_F(Floors, OnlyActiveRowsFromTheFrontAdvance) {
    auto floor = makeFloor(0);
    floor->_open();
    // Row 3 is still active here, yet it does not advance: the walk from the front ends at the
    // first inactive row instead of skipping it.
    floor->souchiBMArray[2]->_del();
    runUpdates(*floor, 25);
    EXPECT_EQ(floor->souchiBMArray[0]->frameNo, 1);
    EXPECT_EQ(floor->souchiBMArray[1]->frameNo, 1);
    EXPECT_EQ(floor->souchiBMArray[2]->frameNo, 0);
    EXPECT_EQ(floor->souchiBMArray[3]->frameNo, 0);
}

TEST_F(Floors, MachineryStepGrowsByOneFrameEvery30Devices) {
    struct Case {
        int32_t devices;
        int32_t step;
    };
    // The step is 1 + devices / 30 in whole numbers, held at 5 from 120 devices on. From frame 1
    // two updates at step 5 reach frame 11.
    const Case cases[] = {{0, 1},  {29, 1}, {30, 2},  {59, 2},  {60, 3},
                          {89, 3}, {90, 4}, {119, 4}, {120, 5}, {100000, 5}};
    for (const Case& c : cases) {
        EXPECT_EQ(Floor::floorAnimeStep(c.devices), c.step) << c.devices;
        auto floor = makeFloor(0);
        floor->_open();
        floor->setFloorLv(c.devices);
        runUpdates(*floor, 2);
        EXPECT_EQ(floor->floorAnime->currentFrame(), 1 + 2 * c.step) << c.devices;
    }
}

TEST_F(Floors, MachineryShowsFrame130OnceBeforeWrapping) {
    struct Case {
        int32_t devices;
        int32_t updatesPerCycle;
    };
    // A step that would pass frame 130 is cut to 130, and the next update goes to frame 1. Step 2
    // shows 3, 5 and so on up to 129 in 64 updates, then 130 and 1, 66 in all; step 3 lands on 130
    // by itself after 43 updates, so its cycle is 44.
    const Case cases[] = {{0, 130}, {30, 66}, {60, 44}, {90, 34}, {120, 27}};
    for (const Case& c : cases) {
        auto floor = makeFloor(0);
        floor->_open();
        floor->setFloorLv(c.devices);
        std::vector<int32_t> shown;
        for (int i = 0; i < c.updatesPerCycle; ++i) {
            floor->play_loop();
            shown.push_back(floor->floorAnime->currentFrame());
        }
        EXPECT_EQ(shown.back(), 1) << c.devices;
        ASSERT_GE(shown.size(), 2u);
        EXPECT_EQ(shown[shown.size() - 2], 130) << c.devices;
        EXPECT_EQ(std::count(shown.begin(), shown.end(), 130), 1) << c.devices;
    }
    auto fast = makeFloor(0);
    fast->_open();
    fast->setFloorLv(120);
    std::vector<int32_t> expected;
    for (int32_t f = 6; f <= 126; f += 5) expected.push_back(f);
    expected.push_back(130);
    expected.push_back(1);
    expected.push_back(6);
    std::vector<int32_t> shown;
    for (size_t i = 0; i < expected.size(); ++i) {
        fast->play_loop();
        shown.push_back(fast->floorAnime->currentFrame());
    }
    EXPECT_EQ(shown, expected);
}

TEST_F(Floors, MachineryIsSteppedByHandNotByItsTimeline) {
    auto stage = std::make_shared<rt::Stage>();
    auto floor = stage->addChild(makeFloor(0));
    floor->_open();
    // The machinery must stay stopped as far as the stage is concerned, or it would move once by
    // the timeline and once more by play_loop.
    for (int i = 0; i < 5; ++i) stage->advanceTimelines();
    EXPECT_EQ(floor->floorAnime->currentFrame(), 1);
    EXPECT_FALSE(floor->floorAnime->isPlaying());
}

TEST_F(Floors, FrozenFloorStandsStillButKeepsSlidingItsCover) {
    auto floor = makeFloor(0);
    floor->setFloorLv(3);
    floor->firstOpen();
    runUpdates(*floor, 10);
    floor->stopAnime();
    EXPECT_EQ(floor->souchiAnimeStopFlg, 1);
    EXPECT_EQ(floor->floorAnimeStopFlg, 1);
    const int32_t frame = floor->floorAnime->currentFrame();
    const int32_t count = floor->souchiAnimeCnt;

    // 10 + 51 makes the 61 updates the cover needs, so the slide goes on through the freeze.
    // Afterwards both counters continue from the frozen values with no catching up.
    runUpdates(*floor, 51);
    EXPECT_EQ(floor->floorAnime->currentFrame(), frame);
    EXPECT_EQ(floor->souchiAnimeCnt, count);
    EXPECT_EQ(floor->souchiBMArray[0]->frameNo, 0);
    EXPECT_FALSE(floor->closedBM->visible);
    EXPECT_EQ(floor->closedBM->y, -180);

    floor->startAnime();
    runUpdates(*floor, 1);
    EXPECT_EQ(floor->floorAnime->currentFrame(), frame + 1);
    EXPECT_EQ(floor->souchiAnimeCnt, count + 1);
}

TEST_F(Floors, MissingArtIsAnErrorNamingIt) {
    const char* names[] = {"IMG_FloorHaikei5", "IMG_Souchi5_2", "IMG_Closed", "FloorAnime5"};
    for (const char* missing : names) {
        // Replaces the full art from SetUp with a set lacking this one name. The same set filters
        // images and symbols, so FloorAnime5 is left out in the same way as an image.
        loadArt({missing});
        try {
            makeFloor(5);
            ADD_FAILURE() << "built without " << missing;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
        }
        // Another floor's art is no concern of floor 4; the cover is every floor's.
        if (std::string(missing) != "IMG_Closed") {
            EXPECT_NO_THROW(makeFloor(4)) << missing;
        }
    }
}

TEST_F(Floors, TouchesOnARowTargetTheRowAndBubbleToTheScreen) {
    auto stage = std::make_shared<rt::Stage>();
    auto screen = stage->addChild(std::make_shared<rt::Container>());
    auto floor = screen->addChild(makeFloor(0));
    floor->y = 500;
    int screenDowns = 0;
    // The listener sits on the screen, two levels above the parts touched, so the count shows that
    // touches bubble, and the target shows that the row's children do not take touches themselves.
    screen->on(rt::TouchType::Down, [&](rt::TouchEvent& e) {
        ++screenDowns;
        EXPECT_EQ(e.target, floor);
    });
    // On the label, on a device strip and on the bare background.
    for (rt::Point p : {rt::Point{20, 515}, rt::Point{30, 620}, rt::Point{600, 510}})
        stage->pointerDown(p);
    EXPECT_EQ(screenDowns, 3);
}
