/*
 * Holds the design and image data to what the factory code expects of them: child names and kinds,
 * frame counts, picture sizes, and which parts start out of sight. The fixture starts an offscreen
 * runtime and builds symbols from its design library, while picture sizes come from its image
 * library. Tables list the expectations and the tests walk through them, tracing the entry at hand
 * so that a failure names it. A renamed child or a shortened animation therefore shows up here and
 * not in the middle of play.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "runtime/Bitmap.hpp"
#include "runtime/DesignLibrary.hpp"
#include "runtime/ImageLibrary.hpp"
#include "runtime/TextField.hpp"
#include "runtime/offscreen/OffscreenRuntime.hpp"

using namespace rt;

namespace {

// Floors are numbered 0 to 12. The count drives the picture names, the animation symbols and the
// icon's frames, so a further floor needs all of these in the data.
constexpr int FLOORS = 13;

// GoogleTest makes a new fixture object for each test, so every test has its own runtime and
// changes to a clip do not carry over.
class FactoryDesign : public ::testing::Test {
protected:
    // Static because it runs in the initialiser of `rt`, while the fixture is still being
    // constructed.
    static RuntimeOptions options() {
        RuntimeOptions o;
        o.saveDir = (std::filesystem::temp_directory_path() / "morunda-factory-design").string();
        o.logLevel = LogLevel::Off;
        return withDefaultPaths(o);
    }
    // Must stay declared before `design` and `images`, which are references into its platform;
    // members are initialised in order of declaration. Inside the fixture `rt` means this member
    // and not the namespace, so the types are written without a prefix.
    OffscreenRuntime rt{options()};
    const DesignLibrary& design = rt.platform().design;
    const ImageLibrary& images = rt.platform().images;

    // A missing symbol is recorded as a failure and null is returned, because a fatal assertion
    // cannot be used in a function that returns a value. Callers therefore assert on the result
    // before they use it.
    std::shared_ptr<Clip> build(const std::string& symbol) {
        auto clip = design.build(symbol);
        if (!clip) ADD_FAILURE() << "no symbol " << symbol;
        return clip;
    }
};

// `Any` asks only that the child exists; `Text` and `Clip` also fix its type.
enum class Kind { Any, Text, Clip };

struct Need {
    const char* symbol;
    // Names joined by dots, walked down from the symbol's root: `info_bar._in.money_text` goes
    // through two parents to reach the text.
    const char* path;
    Kind kind;
};

// Every child the factory code looks up by name.
const Need NEEDS[] = {
    {"GameScene", "info_bar", Kind::Clip},
    {"GameScene", "info_bar._in.money_text", Kind::Text},
    {"GameScene", "info_bar._in.mps_text", Kind::Text},
    {"GameScene", "info_bar._in.jisha_icon", Kind::Any},
    {"GameScene", "news_btn._panel.msg_text", Kind::Text},
    {"GameScene", "chara_field", Kind::Clip},
    {"GameScene", "tuto_mc1", Kind::Clip},
    {"GameScene", "tuto_mc2", Kind::Clip},
    {"GameScene", "start_logo", Kind::Clip},
    {"GameScene", "end_logo", Kind::Clip},
    {"GameScene", "icon2", Kind::Clip},
    {"GameScene", "menu_bar.game_btn.info_mark", Kind::Any},
    {"GameScene", "menu_bar.shop_btn.info_mark", Kind::Any},
    {"GameScene", "menu_bar.data_btn", Kind::Clip},
    {"GameScene", "floor_pop", Kind::Clip},
    {"GameScene", "result_pop", Kind::Clip},
    {"GameScene", "tuto_pop", Kind::Clip},
    {"GameScene", "op_pop", Kind::Clip},
    {"GameScene", "houchi_pop", Kind::Clip},
    {"GameScene", "kakushi_left", Kind::Clip},
    {"GameScene", "kakushi_right", Kind::Clip},
    {"GameScene", "culc_mc", Kind::Clip},
    {"GameScene", "loading", Kind::Clip},
    {"CharaField", "tap_mc._in", Kind::Clip},
    {"CharaField", "sea_mc", Kind::Clip},
    {"CharaField", "count_text", Kind::Text},
    {"CharaField", "fever_btn", Kind::Clip},
    {"CharaField", "feverYokoku_board._in.time_text", Kind::Text},
    {"CharaField", "limit_board._in.time_text", Kind::Text},
    {"CharaField", "setsumei_mc", Kind::Clip},
    {"CharaField", "feverMoney_eff._in.money_text", Kind::Text},
    {"NumEffect", "num_text", Kind::Text},
    {"Floor", "num_text", Kind::Text},
    {"Floor", "info_text1", Kind::Text},
    {"Floor", "info_text2", Kind::Text},
    {"FloorPop", "name_text", Kind::Text},
    {"FloorPop", "floor_icon.fuka_mark", Kind::Any},
    {"FloorPop", "lv_label", Kind::Any},
    {"FloorPop", "lv_text", Kind::Text},
    {"FloorPop", "seisan_label", Kind::Any},
    {"FloorPop", "seisan_text", Kind::Text},
    {"FloorPop", "price_text", Kind::Text},
    {"FloorPop", "buy_btn", Kind::Clip},
    {"FloorPop", "close_btn", Kind::Clip},
    {"FloorPop", "up_eff", Kind::Clip},
    {"FloorPop", "icon1", Kind::Any},
    {"ResultPop", "cnt_text", Kind::Text},
    {"ResultPop", "culc_text", Kind::Text},
    {"ResultPop", "shiki_text", Kind::Text},
    {"ResultPop", "bonusMoney_text", Kind::Text},
    {"ResultPop", "totalMoney_text", Kind::Text},
    {"ResultPop", "close_btn", Kind::Clip},
    {"ResultPop", "tw_btn", Kind::Clip},
    {"ResultPop", "line_btn", Kind::Clip},
    {"ResultPop", "fb_btn", Kind::Clip},
    {"ResultPop", "update_mark", Kind::Clip},
    {"ResultPop", "dummy_ad", Kind::Any},
    {"ResultPop", "waku5", Kind::Any},
};

// Frame counts the code relies on: at least this many.
struct Frames {
    const char* symbol;
    const char* path;  // empty: the symbol itself
    int32_t atLeast;
};

// Minimums, so artwork may have longer animations without breaking the test. The floor icon needs
// a frame for each floor, since floor 12 is shown on frame 13.
const Frames FRAMES[] = {
    {"CharaField", "tap_mc._in", 37},
    {"GameScene", "news_btn", 7},
    {"GameScene", "info_bar", 26},
    {"FloorPop", "floor_icon", FLOORS},
    {"FloorPop", "up_eff", 2},
    {"CharaField", "fever_btn", 13},
    {"CharaField", "feverYokoku_board", 13},
    {"CharaField", "limit_board", 13},
    {"CharaField", "limit_board._in", 2},
    {"CharaField", "setsumei_mc", 2},
    {"CharaField", "feverMoney_eff", 2},
    {"CharaField", "tap_mc", 13},
    {"GameScene", "start_logo", 2},
    {"GameScene", "end_logo", 2},
    {"ResultPop", "update_mark", 5},
};

// Exact width and height in pixels, with no tolerance.
struct Size {
    std::string image;
    int w, h;
};

// Builds the list from the naming scheme: 2 shared pictures and 5 for each floor, so 2 + 13 x 5 =
// 67 entries, the last being `IMG_Souchi12_2`.
std::vector<Size> floorImageSizes() {
    std::vector<Size> sizes = {{"IMG_Closed", 840, 180}, {"IMG_Tsubu", 40, 40}};
    for (int n = 0; n < FLOORS; ++n) {
        std::string f = std::to_string(n);
        sizes.push_back({"IMG_FloorHaikei" + f, 840, 180});
        sizes.push_back({"IMG_FloorPic" + f, 260, 170});
        for (int k = 0; k < 3; ++k)
            sizes.push_back({"IMG_Souchi" + f + "_" + std::to_string(k), 780, 90});
    }
    return sizes;
}

}  // namespace

// A missing symbol or child ends the test at once, as there is no object left to examine. A wrong
// type is only noted, and the remaining entries are still checked.
TEST_F(FactoryDesign, EveryNamedChildTheCodeNeedsExistsWithItsKind) {
    for (const Need& need : NEEDS) {
        SCOPED_TRACE(std::string(need.symbol) + ":" + need.path);
        auto root = build(need.symbol);
        ASSERT_TRUE(root);
        DisplayObject* obj = nullptr;
        // The lookup throws when a step of the path is missing; catching that here turns it into a
        // failure that carries the traced name.
        ASSERT_NO_THROW(obj = &requireChildObject(*root, need.path));
        if (need.kind == Kind::Text) {
            EXPECT_NE(dynamic_cast<TextField*>(obj), nullptr);
        }
        if (need.kind == Kind::Clip) {
            EXPECT_NE(dynamic_cast<Clip*>(obj), nullptr);
        }
    }
}

TEST_F(FactoryDesign, AnimatedPartsHaveTheFramesTheCodePlays) {
    for (const Frames& f : FRAMES) {
        SCOPED_TRACE(std::string(f.symbol) + ":" + f.path);
        auto root = build(f.symbol);
        ASSERT_TRUE(root);
        Clip* clip = root.get();
        // An empty path means the symbol's own clip is measured, so the lookup is skipped.
        if (*f.path) clip = &requireChild<Clip>(*root, f.path);
        EXPECT_GE(clip->totalFrames(), f.atLeast);
    }
    for (int n = 0; n < FLOORS; ++n) {
        auto anime = build("FloorAnime" + std::to_string(n));
        ASSERT_TRUE(anime);
        // Unlike the table above this is an exact length: a longer floor animation fails as well
        // as a shorter one.
        EXPECT_EQ(anime->totalFrames(), 130) << n;
    }
}

// A floor row is exactly 180 high and carries only its three texts and the plates they read
// on; the code adds the rest and takes half the row's height as the line its devices stand on.
TEST_F(FactoryDesign, FloorRowHoldsOnlyItsTextsInsideTheRow) {
    auto row = build("Floor");
    ASSERT_TRUE(row);
    std::set<std::string> names;
    for (const auto& child : row->children()) names.insert(child->name);
    // Comparing whole sets catches an extra name as well as a missing one, whatever order the
    // children come in.
    EXPECT_EQ(names, (std::set<std::string>{"num_text", "info_text1", "info_text2", "label_plate",
                                            "info_plate"}));
    for (const auto& child : row->children()) {
        // The bounds are in the child's own coordinates, so its `y` has to be added to get the
        // place in the row. A child at 100 with bounds from -10 and a height of 60 covers 90 to
        // 150.
        Rect r = child->localBounds();
        EXPECT_GE(child->y + r.y, 0) << child->name;
        EXPECT_LE(child->y + r.y + r.h, 180) << child->name;
    }
}

TEST_F(FactoryDesign, FloorButtonIsAboutOneSixthOffTheStage) {
    auto btn = build("FloorBtn");
    ASSERT_TRUE(btn);
    // The artwork has some play here: 110 to 130 wide and 170 to 190 high both pass.
    Rect r = btn->localBounds();
    EXPECT_NEAR(r.w, 120, 10);
    EXPECT_NEAR(r.h, 180, 10);
}

TEST_F(FactoryDesign, FloorImagesHaveTheSizesTheRowsAreLaidOutFor) {
    for (const Size& s : floorImageSizes()) {
        const ImageInfo* info = images.find(s.image);
        // `find` gives null for an unknown name, so the test has to stop before the size is read.
        ASSERT_NE(info, nullptr) << s.image;
        EXPECT_EQ(info->width, s.w) << s.image;
        EXPECT_EQ(info->height, s.h) << s.image;
    }
    // For this picture only its presence matters; no size is asked of it.
    ASSERT_NE(images.find("IMG_FeverTsubu"), nullptr);
}

// The popup's picture shows floor n on frame n + 1 and nothing of the other floors.
TEST_F(FactoryDesign, FloorIconShowsOnePicturePerFrame) {
    auto icon = build("FloorIcon");
    ASSERT_TRUE(icon);
    // The same clip is stepped through all frames, so a picture that stays on after its own frame
    // fails too. On frame 5 only `pic4` may be visible.
    for (int frame = 1; frame <= FLOORS; ++frame) {
        icon->gotoAndStop(frame);
        for (int n = 0; n < FLOORS; ++n) {
            auto& pic = requireChildObject(*icon, "pic" + std::to_string(n));
            EXPECT_EQ(pic.visible, n + 1 == frame) << "frame " << frame << " pic " << n;
        }
    }
}

// Closed popups and the fever pieces must not show or catch touches until the code opens them.
TEST_F(FactoryDesign, ClosedPartsStartHiddenOrEmpty) {
    auto scene = build("GameScene");
    ASSERT_TRUE(scene);
    for (const char* name : {"floor_pop", "result_pop", "tuto_pop", "op_pop", "houchi_pop"}) {
        auto& pop = requireChildObject(*scene, name);
        EXPECT_FALSE(pop.visible) << name;
        // Closed popups are parked far to the side in addition to being hidden, so both conditions
        // are required.
        EXPECT_GE(pop.x, 5000) << name;
    }
    auto field = build("CharaField");
    ASSERT_TRUE(field);
    EXPECT_FALSE(requireChildObject(*field, "count_text").visible);
    for (const char* name : {"fever_btn", "limit_board", "setsumei_mc", "feverMoney_eff"}) {
        // These parts are held to empty bounds instead of a visibility flag: their resting frame
        // has no content, which leaves nothing to draw or to touch.
        EXPECT_TRUE(requireChildObject(*field, name).localBounds().empty())
            << name << " shows on its resting frame";
    }
    // The notice board counts down to the next fever while it rests.
    EXPECT_FALSE(requireChildObject(*field, "feverYokoku_board").localBounds().empty());
}
