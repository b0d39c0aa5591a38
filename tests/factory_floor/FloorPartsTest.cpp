/*
 * Checks the device strip and the floor button on their own, without a floor around them. The
 * strip must be switched on with _set before it shows, while the button is placed on a stage so
 * that its bounds and hit target can be read.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "FloorFixture.hpp"
#include "factory/FloorBtn.hpp"
#include "factory/SouchiBM.hpp"
#include "runtime/Stage.hpp"

using FloorParts = FloorFixture;

TEST_F(FloorParts, DeviceRowStartsHiddenAndCyclesItsThreeFrames) {
    SouchiBM::Frames frames = {images.find("IMG_Souchi0_0"), images.find("IMG_Souchi0_1"),
                               images.find("IMG_Souchi0_2")};
    SouchiBM row(frames);
    EXPECT_FALSE(row._isActive());
    EXPECT_FALSE(row.visible);
    EXPECT_TRUE(row.smoothing);

    row._set();
    EXPECT_TRUE(row._isActive());
    EXPECT_TRUE(row.visible);
    EXPECT_EQ(row.image(), frames[0]);

    // The fourth step wraps past 0 to 1, so the counter and image 0 differ when _set is called
    // again below.
    const int expected[] = {1, 2, 0, 1};
    for (int frameNo : expected) {
        row.gotoNextFrame();
        EXPECT_EQ(row.frameNo, frameNo);
        EXPECT_EQ(row.image(), frames[static_cast<size_t>(frameNo)]);
    }
    // _set shows frame image 0 but keeps the counter.
    row._set();
    EXPECT_EQ(row.frameNo, 1);
    EXPECT_EQ(row.image(), frames[0]);

    row._del();
    EXPECT_FALSE(row._isActive());
    EXPECT_FALSE(row.visible);
}

TEST_F(FloorParts, FloorButtonKeepsItsNumberAndTakesHitsItself) {
    auto stage = std::make_shared<rt::Stage>();
    auto btn = stage->addChild(std::make_shared<FloorBtn>(design, 7));
    EXPECT_EQ(btn->myNumber, 7);
    EXPECT_EQ(btn->name, "floorBtnArray[7]");
    EXPECT_DOUBLE_EQ(btn->localBounds().w, 120);
    // 640 - 120 * 5 / 6 = 540, so the button spans 540 to 660 and the touch at x 600 falls on the
    // part still on the stage.
    btn->x = 640 - btn->localBounds().w * 5 / 6;
    btn->y = 300;
    EXPECT_EQ(stage->hitTest({600, 350}), btn);
    // Its right sixth lies beyond the stage's edge.
    EXPECT_DOUBLE_EQ(btn->stageBounds().x + btn->stageBounds().w, 660);
}

TEST_F(FloorParts, FloorButtonNeedsItsSymbol) {
    rt::DesignLibrary empty;
    EXPECT_THROW(FloorBtn(empty, 0), std::runtime_error);
}
