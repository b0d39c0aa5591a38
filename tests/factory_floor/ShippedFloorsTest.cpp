/*
 * Builds the floors and buttons from the asset and design folders that the default runtime options
 * name, instead of the generated test design. It catches shipped art or symbols that do not fit
 * the sizes and frame counts the floor tests expect.
 */
#include <gtest/gtest.h>

#include <string>

#include "FloorFixture.hpp"
#include "app/GamePro.hpp"
#include "factory/FloorBtn.hpp"
#include "runtime/RuntimeOptions.hpp"
#include "runtime/Stage.hpp"

namespace {

// The thirteen rows and buttons built from the shipped design and the art the build made.
class ShippedFloors : public ::testing::Test {
protected:
    void SetUp() override {
        rt::RuntimeOptions o = rt::withDefaultPaths({});
        // The images go first because the design is loaded against them; a failed ASSERT here also
        // keeps the test body from running.
        ASSERT_TRUE(images.load(o.assetDir + "/images", log));
        ASSERT_TRUE(design.load(o.designDir, images, log))
            << testing::PrintToString(design.errors());
    }

    rt::Log log{rt::LogLevel::Off};
    rt::ImageLibrary images;
    rt::DesignLibrary design;
    FakeFloorHost host;
};

}  // namespace

TEST_F(ShippedFloors, EveryFloorBuildsWithItsArtAndMachinery) {
    for (int32_t n = 0; n < 13; ++n) {
        const std::string num = std::to_string(n);
        Floor floor(host, design, images, n);
        // The machinery is stepped by hand through a cycle that ends at a fixed last frame, so a
        // symbol of another length would not match that cycle.
        EXPECT_EQ(floor.floorAnime->totalFrames(), Floor::FLOOR_ANIME_FRAME_MAX) << n;
        const rt::ImageInfo* bg = floor.haikeiBM->image();
        EXPECT_EQ(bg->width, 840) << n;
        EXPECT_EQ(bg->height, 180) << n;
        const rt::ImageInfo* strip = floor.souchiBMArray[0]->image();
        EXPECT_EQ(strip->name, "IMG_Souchi" + num + "_0");
        EXPECT_EQ(strip->width, 780) << n;
        // The placed texts lie within the row, so the devices hang from its middle.
        EXPECT_EQ(floor.stdLineY, 90) << n;
        EXPECT_EQ(floor.info_text1->text(), std::string(GamePro::getFloorNameShort(n)) + ":0枚");
    }
}

TEST_F(ShippedFloors, ButtonsStickOutBeyondTheRightEdgeByASixth) {
    auto stage = std::make_shared<rt::Stage>();
    auto btn = stage->addChild(std::make_shared<FloorBtn>(design, 0));
    const double width = btn->localBounds().w;
    // The wide tolerance lets the shipped button differ from 120; the checks below use its
    // measured width.
    EXPECT_NEAR(width, 120, 30);
    btn->x = stage->stageWidth() - width * 5 / 6;
    rt::Rect box = btn->stageBounds();
    EXPECT_NEAR(box.x + box.w - stage->stageWidth(), width / 6, 1e-9);
    EXPECT_EQ(stage->hitTest({box.x + box.w / 3, box.y + box.h / 2}), btn);
}
