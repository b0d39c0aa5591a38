/*
 * Draws the tutorial pages, the two hints and the unfolded news panel over a frozen factory screen
 * and saves each picture as a PNG. Each test builds the scene from the design, adds the parts to
 * show, and hands it to shot, which puts it on the stage just for the screenshot. Apart from a few
 * checks that a page opens and a file is written, the result is for the eye. Without the
 * environment variable the tests skip themselves.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "factory/MsgPro.hpp"
#include "factory/TutoPop.hpp"
#include "runtime/DesignLibrary.hpp"
#include "runtime/TextField.hpp"
#include "runtime/offscreen/OffscreenRuntime.hpp"

using namespace rt;

// Pictures of the tutorial and the headlines for people to look at: set MORUNDA_SHOT_DIR to a
// folder. They are drawn over the factory screen as the player meets them.

namespace {

const char* shotDir() {
    return std::getenv("MORUNDA_SHOT_DIR");
}

// The popup refuses to open without a host, so it gets one that ignores both calls; no button is
// tapped here.
class NoHost : public TutoPopHost {
public:
    void closeTutoPop() override {}
    void playClickSound() override {}
};

class NewsTutoShots : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping returns from SetUp at once, so a null folder name never reaches
        // create_directories.
        if (!shotDir()) GTEST_SKIP() << "MORUNDA_SHOT_DIR not set";
        std::filesystem::create_directories(shotDir());
    }
    static RuntimeOptions options() {
        RuntimeOptions o;
        o.saveDir = (std::filesystem::temp_directory_path() / "morunda-tuto-shots").string();
        o.logLevel = LogLevel::Off;
        return withDefaultPaths(o);
    }

    // Puts every clip in the tree on frame 1, going down through plain containers too, so that a
    // picture does not depend on how far an animation has run.
    static void stopAll(Container& c) {
        if (auto* clip = dynamic_cast<Clip*>(&c)) clip->gotoAndStop(1);
        for (const auto& child : c.children())
            if (auto* inner = dynamic_cast<Container*>(child.get())) stopAll(*inner);
    }

    std::shared_ptr<Container> factory() {
        auto scene = rt.platform().design.build("GameScene");
        stopAll(*scene);
        // Just the design symbol is built, with no screen object to drive it, so these parts are
        // hidden by hand.
        for (const char* hide : {"loading", "culc_mc", "tuto_mc1", "tuto_mc2"})
            requireChildObject(*scene, hide).visible = false;
        return scene;
    }

    // The failed screenshot is an EXPECT and not an ASSERT so that the root still leaves the stage
    // and cannot show up in the next picture.
    void shot(const std::shared_ptr<Container>& root, const std::string& name) {
        rt.stage().addChild(root);
        EXPECT_TRUE(rt.screenshot((std::filesystem::path(shotDir()) / (name + ".png")).string()));
        rt.stage().removeChild(root.get());
    }

    // Built together with the fixture, before SetUp runs, so it exists even when the test is
    // skipped.
    OffscreenRuntime rt{options()};
};

}  // namespace

TEST_F(NewsTutoShots, EachPageOverTheFactory) {
    NoHost host;
    for (int32_t step : TutoPop::PAGE_STEPS) {
        auto scene = factory();
        auto mc = rt.platform().design.build("TutoPages");
        scene->addChild(mc);
        TutoPop pop(*mc);
        pop._set(host);
        ASSERT_TRUE(pop._open(step));
        shot(scene, "tuto_page" + std::to_string(step));
    }
}

TEST_F(NewsTutoShots, BothHintsWhilePointing) {
    for (int32_t frame : {2, 8, 14}) {
        auto scene = factory();
        auto hint1 = rt.platform().design.build("TutoHint1");
        auto hint2 = rt.platform().design.build("TutoHint2");
        hint1->x = 400;
        hint1->y = 420;
        hint2->x = 548;
        hint2->y = 690;
        for (const auto& hint : {hint1, hint2}) {
            scene->addChild(hint);
            TutoPop::setHint(*hint);
            TutoPop::playHint(*hint);
            // playHint comes first because setHint leaves the hint hidden; this then freezes the
            // running loop on the wanted frame.
            hint->gotoAndStop(frame);
        }
        shot(scene, "tuto_hints_f" + std::to_string(frame));
    }
}

// The unfolded panel with the longest and the shortest headline of a few floors.
TEST_F(NewsTutoShots, UnfoldedNewsPanelWithHeadlines) {
    auto scene = factory();
    auto& news = requireChild<Clip>(*scene, "news_btn");
    scene->removeChild(&news);
    // Pairs of floor and headline number: the two with number 0 are plain headlines, the other
    // five are tagged jokes.
    const int32_t picks[][2] = {{0, 0}, {0, 5}, {5, 3}, {5, 6}, {9, 4}, {12, 0}, {12, 7}};
    for (size_t i = 0; i < std::size(picks); ++i) {
        auto panel = rt.platform().design.build("NewsBtn");
        panel->gotoAndStop(panel->totalFrames());
        // Seven panels, 60 apart, from y 104 down to 464, in place of the single one removed
        // above.
        panel->y = 104 + 60 * static_cast<double>(i);
        requireChild<TextField>(*panel, "_panel.msg_text")
            .setText(MsgPro::getFloorNews(picks[i][0], picks[i][1]));
        scene->addChild(panel);
    }
    shot(scene, "news_headlines");
}
