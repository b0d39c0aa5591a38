/*
 * Drives the tutorial popup through its life: built closed, bound to a screen with _set, opened on
 * the page of a step, and closed. The popup does not close itself when its button is tapped; it
 * asks its host, and the fake host writes down the calls so that their order can be checked. Steps
 * 0, 2 and 6 have pages, and a step's page lies on the frame one higher.
 */
#include <string>
#include <vector>

#include "TutoFixture.hpp"
#include "runtime/TextField.hpp"

namespace {

using Calls = std::vector<std::string>;

constexpr int32_t PAGE_STEPS[] = {0, 2, 6};

// The parts of the page of each step that must show on its frame and on no other.
std::vector<std::string> pageParts(int32_t step) {
    std::string p = "page" + std::to_string(step) + "_";
    // For step 2 this gives page2_title, page2_pic, page2_text and btn_label2. The title must stay
    // first, as a test below takes it by index 0.
    return {p + "title", p + "pic", p + "text", "btn_label" + std::to_string(step)};
}

class TutoPopTest : public TutoFixture {
protected:
    void SetUp() override {
        TutoFixture::SetUp();
        mc = place("TutoPages");
        ASSERT_TRUE(mc);
        pop = std::make_unique<TutoPop>(*mc);
    }
    rt::DisplayObject& part(std::string_view name) { return rt::requireChildObject(*mc, name); }
    rt::DisplayObject& closeBtn() { return part("close_btn"); }

    std::shared_ptr<rt::Clip> mc;
    // Declared after mc so that it is destroyed before the clip it was built on.
    std::unique_ptr<TutoPop> pop;
};

}  // namespace

TEST_F(TutoPopTest, NewPopupIsClosedHiddenAndStoppedOnTheFirstFrame) {
    EXPECT_EQ(pop->stat, 0);
    EXPECT_FALSE(mc->visible);
    for (int i = 0; i < 5; ++i) stage->advanceTimelines();
    EXPECT_EQ(mc->currentFrame(), 1);
    EXPECT_EQ(mc->totalFrames(), 7);
}

TEST_F(TutoPopTest, EachStepOpensOnItsOwnPageAndStaysThere) {
    pop->_set(host);
    for (int32_t step : PAGE_STEPS) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(pop->_open(step));
        EXPECT_EQ(pop->stat, 1);
        EXPECT_TRUE(mc->visible);
        // In a playing clip of 7 frames, 30 steps would shift the page by two, so staying put
        // proves that it is stopped.
        for (int i = 0; i < 30; ++i) stage->advanceTimelines();
        EXPECT_EQ(mc->currentFrame(), step + 1);
        // Looks at all twelve parts each time: the four of the open page must show and the eight
        // others must not.
        for (int32_t other : PAGE_STEPS)
            for (const std::string& name : pageParts(other))
                EXPECT_EQ(part(name).visible, other == step) << name;
        auto& title = rt::requireChild<rt::TextField>(*mc, pageParts(step)[0]);
        EXPECT_FALSE(title.text().empty());
        EXPECT_TRUE(closeBtn().visible);
        pop->_close();
        EXPECT_EQ(pop->stat, 0);
        EXPECT_FALSE(mc->visible);
    }
}

TEST_F(TutoPopTest, StepsWithoutAPageAndAnUnboundPopupAreRefused) {
    EXPECT_FALSE(pop->_open(0));  // no screen to report to yet
    pop->_set(host);
    // Steps 1, 3, 4 and 5 do have a frame within the clip's seven, so a test of the frame range
    // alone would let them in.
    for (int32_t step : {-1, 1, 3, 4, 5, 7, 8}) {
        SCOPED_TRACE(step);
        EXPECT_FALSE(pop->_open(step));
        EXPECT_EQ(pop->stat, 0);
        EXPECT_FALSE(mc->visible);
        EXPECT_EQ(mc->currentFrame(), 1);
    }
    mc->visible = true;  // even if shown by mistake, the button is not listened to
    tapOn(closeBtn());
    EXPECT_EQ(host.calls, Calls{});
}

TEST_F(TutoPopTest, CloseButtonClicksThenAsksTheScreenToCloseOnce) {
    pop->_set(host);
    ASSERT_TRUE(pop->_open(0));
    // A second handler would make the one tap below log click and close twice.
    ASSERT_TRUE(pop->_open(0));  // opened twice: still one handler
    tapOn(closeBtn());
    EXPECT_EQ(host.calls, (Calls{"click", "close"}));
}

TEST_F(TutoPopTest, TouchesOutsideTheCloseButtonDoNothing) {
    pop->_set(host);
    ASSERT_TRUE(pop->_open(2));
    for (std::string_view name : {"shade", "panel", "page2_pic", "page2_text", "mascot"})
        tapOn(part(name));
    stage->pointerDown({20, 20});
    stage->pointerUp({20, 20});
    EXPECT_EQ(host.calls, Calls{});
}

TEST_F(TutoPopTest, ClosedPopupIgnoresItsButton) {
    pop->_set(host);
    ASSERT_TRUE(pop->_open(6));
    pop->_close();
    // Shown again by force, so that a missing listener, and not mere hiding, is what keeps the tap
    // silent.
    mc->visible = true;
    tapOn(closeBtn());
    EXPECT_EQ(host.calls, Calls{});
}

// The screen closes the popup from inside the button's handler, as the factory screen does.
TEST_F(TutoPopTest, ScreenMayCloseThePopupInsideTheButtonHandler) {
    class ClosingHost : public FakeTutoHost {
    public:
        void closeTutoPop() override {
            FakeTutoHost::closeTutoPop();
            pop->_close();
            // After the first tap opens is 1 and step 2 opens, after the second it is 2 and step 6
            // opens; at 3 the popup stays closed, so the index never passes the last page.
            if (++opens < 3) pop->_open(TutoPop::PAGE_STEPS[static_cast<size_t>(opens)]);
        }
        TutoPop* pop = nullptr;
        int opens = 0;
    } closing;
    closing.pop = pop.get();
    pop->_set(closing);
    ASSERT_TRUE(pop->_open(0));
    for (int i = 0; i < 4; ++i) tapOn(closeBtn());
    // Page 0, page 2, page 6, then closed for good: the fourth tap finds no listener.
    EXPECT_EQ(closing.calls, (Calls{"click", "close", "click", "close", "click", "close"}));
    EXPECT_EQ(pop->stat, 0);
    // Closing hides the popup but leaves its frame alone, so it still stands on the page of step
    // 6.
    EXPECT_EQ(mc->currentFrame(), 7);
}

TEST_F(TutoPopTest, PageFramesFollowTheSteps) {
    // pageFrame is plain arithmetic and answers for steps without a page too; hasPage is what
    // tells them apart.
    for (int32_t step = 0; step <= 6; ++step) EXPECT_EQ(TutoPop::pageFrame(step), step + 1);
    for (int32_t step = -1; step <= 8; ++step)
        EXPECT_EQ(TutoPop::hasPage(step), step == 0 || step == 2 || step == 6) << step;
}
