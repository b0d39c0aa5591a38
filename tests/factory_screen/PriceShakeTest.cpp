/*
 * Checks the shake of a price text: setFailDisp turns it red and starts the count, each play_loop
 * moves it to another place around its rest position, and the call after the twelfth puts it back
 * in its own colour. clear ends a shake early but leaves the red, which resetLook removes.
 */
#include "common/PriceShake.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "common/MyUtil.hpp"
#include "runtime/sys/RecordingBrowser.hpp"

namespace {

class PriceShakeTest : public ::testing::Test {
protected:
    // The text is placed before the PriceShake is built, because the rest position is taken from
    // it at construction.
    PriceShakeTest() : util(browser, 42) {
        price.x = REST_X;
        price.y = REST_Y;
        price.setText("20粒");
        shakePtr = std::make_unique<PriceShake>(price, util);
    }
    PriceShake& shake() { return *shakePtr; }
    bool atRest() const { return price.x == REST_X && price.y == REST_Y; }

    static constexpr double REST_X = 100;
    static constexpr double REST_Y = 200;
    // Order matters: util is built from browser, and shakePtr comes last so that it is destroyed
    // before the text and util it works on.
    rt::Log log;
    rt::RecordingBrowser browser{log};
    MyUtil util;
    rt::TextStyle style;
    rt::TextField price{&style, 200, 40};
    std::unique_ptr<PriceShake> shakePtr;
};

TEST_F(PriceShakeTest, ShakesRedForTwelveUpdatesNeverTwiceOnOnePlaceThenRests) {
    EXPECT_EQ(shake().PRICE_TEXT_STDX, 100);
    EXPECT_EQ(shake().PRICE_TEXT_STDY, 200);
    EXPECT_FALSE(shake().isRed());
    shake().setFailDisp();
    EXPECT_TRUE(shake().isRed());
    int32_t last = shake().preRndNum;
    for (int i = 1; i <= 12; ++i) {
        shake().play_loop();
        EXPECT_EQ(shake().failDispCnt, i);
        EXPECT_NE(shake().preRndNum, last) << i;
        last = shake().preRndNum;
        // Both axes are off by 3 at once, so the text jumps between the four corners (97 or 103,
        // 197 or 203).
        EXPECT_DOUBLE_EQ(std::abs(price.x - REST_X), 3);
        EXPECT_DOUBLE_EQ(std::abs(price.y - REST_Y), 3);
        EXPECT_TRUE(shake().isRed());
    }
    shake().play_loop();
    EXPECT_EQ(shake().failFlg, 0);
    EXPECT_EQ(shake().failDispCnt, 0);
    EXPECT_TRUE(atRest());
    EXPECT_FALSE(shake().isRed());
}

TEST_F(PriceShakeTest, RestartDuringAShakeCountsAgainAndClearKeepsColourUntilReset) {
    shake().setFailDisp();
    // Without the restart the count would run out during the next twelve updates, since 8 + 12 =
    // 20 is past the limit.
    for (int i = 0; i < 8; ++i) shake().play_loop();
    shake().setFailDisp();
    EXPECT_EQ(shake().failDispCnt, 0);
    for (int i = 0; i < 12; ++i) shake().play_loop();
    EXPECT_EQ(shake().failFlg, 1);
    shake().clear();
    EXPECT_TRUE(atRest());
    EXPECT_EQ(shake().failFlg, 0);
    EXPECT_TRUE(shake().isRed());
    shake().resetLook();
    EXPECT_FALSE(shake().isRed());
}

TEST_F(PriceShakeTest, ColoursAreBrownAndRed) {
    EXPECT_NEAR(price.style()->color.r, 0x66 / 255.0, 1e-6);
    EXPECT_NEAR(price.style()->color.g, 0x33 / 255.0, 1e-6);
    EXPECT_NEAR(price.style()->color.b, 0, 1e-6);
    shake().setFailDisp();
    EXPECT_NEAR(price.style()->color.r, 1, 1e-6);
    EXPECT_NEAR(price.style()->color.g, 0, 1e-6);
}

}  // namespace
