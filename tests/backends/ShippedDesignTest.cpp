#include <gtest/gtest.h>

#include "runtime/DesignLibrary.hpp"
#include "runtime/ImageLibrary.hpp"
#include "runtime/Log.hpp"
#include "runtime/RuntimeOptions.hpp"

using namespace rt;

// The shipped design data against the art the build rasterised: any missing image, symbol,
// style or frame fails here, before a player could meet it.
TEST(ShippedDesign, EverySymbolBuildsFromTheBuiltArt) {
    RuntimeOptions o = withDefaultPaths({});
    Log log(LogLevel::Off);
    ImageLibrary images;
    ASSERT_TRUE(images.load(o.assetDir + "/images", log)) << testing::PrintToString(log.lines());
    DesignLibrary design;
    ASSERT_TRUE(design.load(o.designDir, images, log)) << testing::PrintToString(design.errors());
    ASSERT_FALSE(design.symbolNames().empty());
    for (const std::string& name : design.symbolNames()) {
        auto clip = design.build(name);
        ASSERT_TRUE(clip) << name;
        EXPECT_GE(clip->totalFrames(), 1) << name;
    }
    EXPECT_FALSE(log.contains("design data:")) << testing::PrintToString(log.lines());
}
