/*
 * Builds factory screens, popups and animation frames from the design and saves each as a PNG in
 * the folder named by the environment. The fixture puts together single floor rows, then a whole
 * screen of 13 rows with their buttons, and a shot places the result on the stage just long enough
 * for a screenshot. The tests compare no pixels: they fail only if a part cannot be built or a
 * picture cannot be written.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "runtime/Bitmap.hpp"
#include "runtime/DesignLibrary.hpp"
#include "runtime/ImageLibrary.hpp"
#include "runtime/TextField.hpp"
#include "runtime/offscreen/OffscreenRuntime.hpp"

using namespace rt;

// Pictures of the factory art for people to look at: set MORUNDA_SHOT_DIR to a folder.
// Rows are put together the way the floor code does: background, device strips, machinery,
// texts, cover.

namespace {

const char* shotDir() {
    return std::getenv("MORUNDA_SHOT_DIR");
}

class FactoryShots : public ::testing::Test {
protected:
    void SetUp() override {
        // The skip comes after the fixture's members are built, so the runtime starts even when no
        // picture is wanted.
        if (!shotDir()) GTEST_SKIP() << "MORUNDA_SHOT_DIR not set";
        std::filesystem::create_directories(shotDir());
    }
    static RuntimeOptions options() {
        RuntimeOptions o;
        o.saveDir = (std::filesystem::temp_directory_path() / "morunda-factory-shots").string();
        o.logLevel = LogLevel::Off;
        return withDefaultPaths(o);
    }
    OffscreenRuntime rt{options()};
    const DesignLibrary& design = rt.platform().design;
    const ImageLibrary& images = rt.platform().images;

    std::shared_ptr<Container> floorRow(int n, int devices, bool open, int animeFrame) {
        auto row = design.build("Floor");
        requireChild<TextField>(*row, "num_text").setText("B" + std::to_string(n + 1) + "F");
        auto bg = std::make_shared<Bitmap>(images, "IMG_FloorHaikei" + std::to_string(n));
        bg->x = -100;
        row->addChildAt(bg, 0);
        // The four device lines hold 8, 9, 11 and 12 devices, 40 in all, and the next array gives
        // how many fit in the lines before. With 30 devices the lines show 8, 9, 11 and 2.
        const int capacity[] = {8, 9, 11, 12};
        const int before[] = {0, 8, 17, 28};
        const double scale[] = {1, 0.9, 0.8, 0.7};
        const double lift[] = {0, 5, 8, 10};
        for (int r = 3; r >= 0; --r) {
            auto strip = std::make_shared<Bitmap>(
                images, "IMG_Souchi" + std::to_string(n) + "_" + std::to_string(animeFrame % 3));
            int k = std::clamp(devices - before[r], 0, capacity[r]);
            strip->scaleX = strip->scaleY = scale[r];
            // The strip is slid left until only k devices of 65 units show past x 0. With k = 8 at
            // full scale, x is -260 and the right edge of the 780 wide strip stands at 520.
            strip->x = -780 * scale[r] + k * 65 * scale[r];
            strip->y = 90 - lift[r];
            row->addChildAt(strip, 1 + (3 - r));
        }
        auto anime = design.build("FloorAnime" + std::to_string(n));
        anime->x = -100;
        anime->gotoAndStop(animeFrame);
        anime->visible = open;
        // Index 5 is just above the background and the four strips, and still below the row's
        // texts.
        row->addChildAt(anime, 5);
        if (!open) {
            auto cover = std::make_shared<Bitmap>(images, "IMG_Closed");
            cover->x = -100;
            // The row now has nine children, so index 8 puts the cover over everything but the
            // last text, which stays readable on a closed floor.
            row->addChildAt(cover, row->numChildren() - 1);
        }
        return row;
    }

    void shot(const std::shared_ptr<Container>& root, const std::string& name) {
        rt.stage().addChild(root);
        EXPECT_TRUE(rt.screenshot((std::filesystem::path(shotDir()) / (name + ".png")).string()));
        // Without the removal the next picture would still show this one.
        rt.stage().removeChild(root.get());
    }

    // Stops nested clips as well as the root, so the picture does not depend on running
    // animations.
    void stopAll(Container& c) {
        if (auto* clip = dynamic_cast<Clip*>(&c)) clip->gotoAndStop(1);
        for (const auto& child : c.children())
            if (auto* inner = dynamic_cast<Container*>(child.get())) stopAll(*inner);
    }

    // The screen with the list scrolled by dy; the first floors open with some devices.
    std::shared_ptr<Container> screen(double dy, int frame) {
        auto scene = design.build("GameScene");
        stopAll(*scene);
        for (const char* hide : {"loading", "culc_mc"})
            requireChildObject(*scene, hide).visible = false;
        auto& field = requireChild<Clip>(*scene, "chara_field");
        // The rows below take their y from the field, so this one shift scrolls them along with
        // it.
        field.y += dy;
        requireChildObject(field, "sea_mc").y = 398.6;
        const int devices[] = {12, 30, 40, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        for (int n = 12; n >= 0; --n) {
            auto row = floorRow(n, devices[n], devices[n] > 0, frame);
            row->y = field.y + 500 + 180 * n;
            // Each row goes to the very bottom, so after the loop rows 0 to 12 fill indexes 0 to
            // 12. Putting a button at 13 therefore keeps it above all the rows.
            scene->addChildAt(row, 0);
            auto btn = design.build("FloorBtn");
            btn->x = 640 - 100;
            btn->y = row->y;
            scene->addChildAt(btn, 13);
        }
        // The last one raised ends on top, so the order of this list is the order of the layers.
        for (const char* top : {"chara_field", "menu_bar", "info_bar", "news_btn"})
            scene->raiseToTop(&requireChildObject(*scene, top));
        return scene;
    }
};

}  // namespace

TEST_F(FactoryShots, ScreenAtTheTopAndScrolledDown) {
    shot(screen(0, 1), "factory_top");
    shot(screen(-520, 40), "factory_floors");
    shot(screen(-1800, 90), "factory_bottom");
}

TEST_F(FactoryShots, FloorPopupOnAnOpenAndAClosedFloor) {
    // Floor 0 has 12 devices and is open; floor 7 has none and is closed, so only its icon gets
    // the mark.
    for (int n : {0, 7}) {
        auto scene = screen(0, 1);
        auto& pop = requireChild<Clip>(*scene, "floor_pop");
        pop.x = 0;
        pop.visible = true;
        requireChild<Clip>(pop, "floor_icon").gotoAndStop(n + 1);
        requireChildObject(pop, "floor_icon.fuka_mark").visible = n == 7;
        scene->raiseToTop(&pop);
        shot(scene, "factory_pop" + std::to_string(n));
    }
}

TEST_F(FactoryShots, ChocolateAnimationFrames) {
    auto root = std::make_shared<Container>();
    auto bg = std::make_shared<RectShape>(640, 960, Color::rgb(0x5a2e14));
    root->addChild(bg);
    const int frames[] = {1, 5, 8, 12, 16, 18, 22, 30};
    for (int i = 0; i < 8; ++i) {
        auto anime = design.build("ChocoAnime");
        anime->gotoAndStop(frames[i]);
        anime->scaleX = anime->scaleY = 0.42;
        // Two columns and four rows, filled from left to right: the sixth picture, i = 5, shows
        // frame 18 at x 480 and y 600.
        anime->x = 160 + (i % 2) * 320;
        anime->y = 120 + (i / 2) * 240;
        root->addChild(anime);
    }
    shot(root, "factory_choco_frames");
}

TEST_F(FactoryShots, MachineryOfEveryFloor) {
    auto root = std::make_shared<Container>();
    for (int n = 0; n < 13; ++n) {
        auto row = floorRow(n, 20 + n, true, 1 + n * 10);
        row->scaleX = row->scaleY = 0.5;
        // The background starts 100 units left of its row, 50 at half scale, so the added 50 lines
        // its edge up with the column. Rows are 90 high at this scale and stand 95 apart.
        row->x = (n % 2) * 320 + 50;
        row->y = (n / 2) * 95;
        root->addChild(row);
    }
    shot(root, "factory_all_floors");
}
