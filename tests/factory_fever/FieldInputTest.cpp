// Touches on the tap field beside the bar reach the scroller and the fever's strokes.
#include <gtest/gtest.h>

#include "FeverFixture.hpp"

TEST_F(FeverTest, ADragOnTheFieldBesideTheBarMovesTheList) {
    startFactory();
    GameScene& s = scene();
    // Left of the bar, over the field's backdrop.
    rt::Point start = onStage(40, 330);
    down(start.x, start.y);
    runtime->pointerMove({start.x, start.y - 30});
    runtime->pointerMove({start.x, start.y - 60});
    EXPECT_DOUBLE_EQ(s.chara_field_mc.y, s.MAX_Y - 60);
    up(start.x, start.y - 60);
}

TEST_F(FeverTest, ATouchOnTheFieldStopsAGlide) {
    startFactory();
    GameScene& s = scene();
    down(300, 700);
    for (double y = 680; y >= 500; y -= 20) runtime->pointerMove({300, y});
    up(300, 500);
    runtime->runFrames(2);
    ASSERT_TRUE(s.yScroll->isScrolling());
    rt::Point field = s.chara_field_mc.localToGlobal({40, 450});
    down(field.x, field.y);
    double held = s.chara_field_mc.y;
    runtime->runFrames(5);
    EXPECT_DOUBLE_EQ(s.chara_field_mc.y, held);
    up(field.x, field.y);
}

TEST_F(FeverTest, ADragFromTheTopFloorIntoTheFieldKeepsFollowing) {
    startFactory();
    GameScene& s = scene();
    // Five pixels below the field: the first steps, before the list follows, are over the field.
    rt::Point start = onStage(40, 505);
    down(start.x, start.y);
    for (int step = 1; step <= 10; ++step) runtime->pointerMove({start.x, start.y - 10 * step});
    EXPECT_DOUBLE_EQ(s.chara_field_mc.y, s.MAX_Y - 100);
    up(start.x, start.y - 100);
}
