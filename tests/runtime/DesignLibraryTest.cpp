/*
 * Loads symbol and style definitions from JSON text and checks the display trees built from them.
 * Loading resolves references against the images registered beforehand and collects error
 * messages, so a faulty design is refused before anything is built. A design that loads can then
 * be instantiated by symbol name, either as a new Clip or into an existing one, and its children
 * are looked up by dotted path. The tests cover names, styles, clips and keyframes, the separate
 * failure modes of lookup and building, and a table of bad inputs.
 */
#include <gtest/gtest.h>

#include "runtime/Bitmap.hpp"
#include "runtime/DesignLibrary.hpp"
#include "runtime/ImageLibrary.hpp"
#include "runtime/Log.hpp"
#include "runtime/Stage.hpp"
#include "runtime/TextField.hpp"

using namespace rt;

namespace {

class DesignData : public ::testing::Test {
protected:
    // The images must be registered before load, because a reference to an unknown image makes
    // loading fail.
    void SetUp() override {
        images.add("bar_bg", 640, 100, "bar_bg.png");
        images.add("coin", 32, 32, "coin.png");
    }
    bool load(const char* json) { return design.loadText(json, images, log); }

    ImageLibrary images;
    // Logging is off, so failures are read from design.errors() instead.
    Log log{LogLevel::Off};
    DesignLibrary design;
};

// InfoBar contains InfoBarIn under the name _in, which is why paths such as "_in.money_text" reach
// two levels down. Only _in has keys; over the 24 steps from frame 1 to 25 its y goes from 10 to
// -90. The label text gives no fit, to show the default.
const char* GOOD = R"({
  "styles": {"money": {"size": 28, "color": "#fff0e0", "outline": 3, "outlineColor": "#5a2e12",
                       "align": "right"}},
  "symbols": {
    "InfoBarIn": {"children": [
      {"name": "money_text", "text": "0粒", "style": "money", "w": 300, "h": 40, "x": 320,
       "mouseEnabled": false, "fit": "shrink"},
      {"name": "label", "text": "所持", "style": "money", "w": 100, "h": 40},
      {"name": "icon", "image": "coin", "x": 8, "y": 8}
    ]},
    "InfoBar": {"frames": 25, "labels": {"fever": 25}, "children": [
      {"name": "bg", "image": "bar_bg", "tint": "#999999"},
      {"name": "_in", "symbol": "InfoBarIn", "y": 10, "clip": [0, 0, 640, 90],
       "keys": [{"f": 1, "y": 10, "tween": true}, {"f": 25, "y": -90}]},
      {"name": "hit", "rect": [640, 100], "color": "#00000000", "radius": 4}
    ]}
  }
})";

}  // namespace

TEST_F(DesignData, BuildsSymbolsWithNamedChildrenStylesAndTimelines) {
    ASSERT_TRUE(load(GOOD)) << testing::PrintToString(design.errors());
    auto bar = design.build("InfoBar");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->totalFrames(), 25);
    EXPECT_EQ(bar->frameOfLabel("fever"), 25);

    auto& money = requireChild<TextField>(*bar, "_in.money_text");
    EXPECT_EQ(money.text(), "0粒");
    // This compares pointers: the field refers to the library's own style, not to an equal copy.
    EXPECT_EQ(money.style(), design.style("money"));
    EXPECT_EQ(money.style()->align, TextAlign::Right);
    EXPECT_FALSE(money.mouseEnabled);
    EXPECT_EQ(money.fit(), TextFit::Shrink);
    EXPECT_EQ(requireChild<TextField>(*bar, "_in.label").fit(), TextFit::None);
    // The tint #999999 has 0x99, or 153, in each channel, so the red multiplier is 153 / 255 =
    // 0.6.
    EXPECT_FLOAT_EQ(requireChild<Bitmap>(*bar, "bg").colorMul.r, 0x99 / 255.0f);
    EXPECT_EQ(requireChild<Bitmap>(*bar, "_in.icon").image(), images.find("coin"));

    auto& in = requireChild<Clip>(*bar, "_in");
    EXPECT_DOUBLE_EQ(in.y, 10);
    // The clip belongs to the nested symbol that declares it and doesn't spread to the bar around
    // it.
    ASSERT_TRUE(in.clipRect());
    EXPECT_DOUBLE_EQ(in.clipRect()->h, 90);
    EXPECT_FALSE(bar->clipRect());
    // Moving the outer clip is what repositions _in, since the keys live on the timeline of
    // InfoBar. The label stands for frame 25, the last key.
    bar->gotoAndStop("fever");
    EXPECT_DOUBLE_EQ(in.y, -90);
    // Frame 13 is 12 of 24 steps, so y is 10 + 0.5 * -100 = -40.
    bar->gotoAndStop(13);
    EXPECT_DOUBLE_EQ(in.y, -40);

    // Every build is a fresh instance.
    auto other = design.build("InfoBar");
    EXPECT_NE(other.get(), bar.get());
    // The first bar still stands on frame 13 with y at -40; the second starts from frame 1 with
    // its own position.
    EXPECT_DOUBLE_EQ(requireChild<Clip>(*other, "_in").y, 10);
}

TEST_F(DesignData, MissingChildIsAClearError) {
    ASSERT_TRUE(load(GOOD));
    auto bar = design.build("InfoBar");
    // A wrong path and a wrong type both throw, but build answers an unknown symbol with null, so
    // its caller has to test the result.
    EXPECT_THROW(requireChild<TextField>(*bar, "_in.rate_text"), std::runtime_error);
    EXPECT_THROW(requireChild<TextField>(*bar, "bg"), std::runtime_error);  // wrong kind
    EXPECT_EQ(design.build("NoSuchSymbol"), nullptr);
}

TEST_F(DesignData, BuildIntoTakesTheSymbolsChildrenAsTheTargetsOwn) {
    ASSERT_TRUE(load(GOOD));
    Clip screen;
    design.buildInto(screen, "InfoBar");
    ASSERT_EQ(screen.numChildren(), 3u);
    EXPECT_EQ(screen.childAt(0)->name, "bg");
    EXPECT_EQ(requireChild<TextField>(screen, "_in.money_text").text(), "0粒");
    // The children hang directly under the screen, with no InfoBar clip in between, so paths start
    // at the screen itself.
    EXPECT_EQ(requireChild<Clip>(screen, "_in").parent(), &screen);
    // Unlike build, buildInto throws for an unknown symbol, and it leaves the children already
    // there untouched.
    EXPECT_THROW(design.buildInto(screen, "NoSuchSymbol"), std::runtime_error);
    EXPECT_EQ(screen.numChildren(), 3u);
}

TEST_F(DesignData, RejectsBrokenReferencesAndMalformedData) {
    struct Case {
        const char* what;
        const char* json;
        const char* error;  // a fragment of the expected message
    };
    // The clip and fit cases define the symbol or style they refer to, so the reference is not
    // what fails. The range cases step just past the limit: key 6 of 5 frames, label 4 of 3.
    const Case cases[] = {
        {"missing image", R"({"symbols": {"A": {"children": [{"image": "nope"}]}}})",
         "missing image 'nope'"},
        {"missing symbol", R"({"symbols": {"A": {"children": [{"symbol": "B"}]}}})",
         "missing symbol 'B'"},
        {"missing style", R"({"symbols": {"A": {"children": [{"text": "x", "style": "s"}]}}})",
         "missing text style"},
        {"key past the last frame", R"({"symbols": {"A": {"frames": 5, "children": [
            {"rect": [1, 1], "keys": [{"f": 1}, {"f": 6}]}]}}})",
         "outside 1..5"},
        {"keys out of order", R"({"symbols": {"A": {"frames": 9, "children": [
            {"rect": [1, 1], "keys": [{"f": 4}, {"f": 2}]}]}}})",
         "must increase"},
        {"label past the end", R"({"symbols": {"A": {"frames": 3, "labels": {"x": 4}}}})",
         "bad frame"},
        {"misspelt property",
         R"({"symbols": {"A": {"children": [{"rect": [1, 1], "alpah": 0.5}]}}})",
         "unknown property 'alpah'"},
        {"two kinds", R"({"symbols": {"A": {"children": [{"rect": [1, 1], "image": "coin"}]}}})",
         "exactly one"},
        {"duplicate names", R"({"symbols": {"A": {"children": [{"name": "n", "rect": [1, 1]},
            {"name": "n", "rect": [1, 1]}]}}})",
         "two children named 'n'"},
        {"cycle", R"({"symbols": {"A": {"children": [{"symbol": "B"}]},
                                  "B": {"children": [{"symbol": "A"}]}}})",
         "contains itself"},
        {"bad colour", R"({"symbols": {"A": {"children": [{"rect": [1, 1], "color": "red"}]}}})",
         "bad color"},
        {"not json", R"({"symbols": )", "not a JSON object"},
        {"clip of three numbers",
         R"({"symbols": {"A": {"children": [{"symbol": "B", "clip": [0, 0, 5]}]},
            "B": {}}})",
         "clip must be [x, y, width, height]"},
        {"clip of negative size",
         R"({"symbols": {"A": {"children": [{"symbol": "B", "clip": [0, 0, -5, 5]}]},
            "B": {}}})",
         "negative size"},
        {"clip on an image",
         R"({"symbols": {"A": {"children": [{"image": "coin", "clip": [0, 0, 5, 5]}]}}})",
         "only a symbol takes a clip"},
        {"unknown fit", R"({"styles": {"s": {}}, "symbols": {"A": {"children": [
            {"text": "1", "style": "s", "fit": "squeeze"}]}}})",
         "fit must be"},
        {"fit on a rectangle",
         R"({"symbols": {"A": {"children": [{"rect": [1, 1], "fit": "shrink"}]}}})",
         "only a text takes a fit"},
    };
    for (const Case& c : cases) {
        // A fresh library per case, so a message left from an earlier case can't satisfy the
        // search.
        DesignLibrary lib;
        EXPECT_FALSE(lib.loadText(c.json, images, log)) << c.what;
        bool found = false;
        // One matching message is enough; the loader may report others beside it.
        for (const auto& e : lib.errors()) found |= e.find(c.error) != std::string::npos;
        EXPECT_TRUE(found) << c.what << ": " << testing::PrintToString(lib.errors());
    }
}

TEST_F(DesignData, CodeMayMoveAChildWithASingleKeyframe) {
    ASSERT_TRUE(load(R"({"symbols": {"Pop": {"frames": 3, "children": [
        {"name": "fixed", "rect": [1, 1], "x": 5},
        {"name": "moving", "rect": [1, 1], "keys": [{"f": 1, "x": 0, "tween": true}, {"f": 3, "x": 30}]}
    ]}}})"));
    auto pop = design.build("Pop");
    auto& fixed = requireChild<RectShape>(*pop, "fixed");
    fixed.x = 5000;  // closed popups are parked far away
    // fixed has no keys, so changing frame must not put it back to its designed x of 5. moving
    // does follow its keys: frame 2 is halfway from 0 to 30.
    pop->gotoAndStop(2);
    EXPECT_DOUBLE_EQ(fixed.x, 5000);
    EXPECT_DOUBLE_EQ(requireChild<RectShape>(*pop, "moving").x, 15);
}
