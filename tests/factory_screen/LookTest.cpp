// How the factory screen's fields hold up at the extremes: every number the game can show
// fits its field, and no text, tab or picture lies over another part it could hide.

#include <SDL2/SDL.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "FactoryFixture.hpp"
#include "app/GamePro.hpp"
#include "common/NumberFormat.hpp"
#include "factory/FloorPop.hpp"
#include "runtime/TextField.hpp"
#include "runtime/gfx/GlyphAtlas.hpp"
#include "runtime/gfx/SdlRenderer.hpp"
#include "runtime/gfx/TextLayout.hpp"

namespace {

// Grains, prices and productions from nothing to the largest double: the widest whole form
// (just below 10^21) and exponent forms of every length.
const double REALS[] = {0,     999.96,
                        1e19,  999999999999999868928.0,
                        1e21,  1.2345e21,
                        1e25,  8.888888888888888e288,
                        1e300, std::numeric_limits<double>::max()};
const int32_t COUNTS[] = {0, 1, 5000, 999999, std::numeric_limits<int32_t>::max()};
// Below this a number is no longer read at a glance on a phone.
constexpr int SMALLEST_READABLE = 10;

class Look : public FactoryTest {
protected:
    void SetUp() override {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
        sdl_ = SDL_CreateSoftwareRenderer(surface_);
        atlas_ = std::make_unique<rt::GlyphAtlas>(sdl_, log_, rt::SdlRenderer::defaultFontFile(),
                                                  created_);
    }
    void TearDown() override {
        atlas_.reset();
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(surface_);
    }

    // Every text in the field: it shrinks to fit, and stays readable.
    void expectFits(const std::string& path, const std::vector<std::string>& texts) {
        expectFits(screenChild<rt::TextField>(path), path, texts);
    }
    void expectFits(rt::TextField& field, const std::string& path,
                    const std::vector<std::string>& texts) {
        EXPECT_EQ(field.fit(), rt::TextFit::Shrink) << path;
        const std::string kept = field.text();
        for (const std::string& text : texts) {
            field.setText(text);
            rt::TextLayout layout;
            layout.update(field, *atlas_);
            EXPECT_TRUE(layout.fits()) << path << ": " << text;
            EXPECT_GE(layout.fontSize(), SMALLEST_READABLE) << path << ": " << text;
            smallest_ = std::min(smallest_, layout.fontSize());
        }
        field.setText(kept);
    }

    static std::vector<std::string> reals(std::string (*format)(double)) {
        std::vector<std::string> texts;
        for (double v : REALS) texts.push_back(format(v));
        return texts;
    }
    static std::vector<std::string> counts(std::string (*format)(int32_t),
                                           const std::string& prefix) {
        std::vector<std::string> texts;
        for (int32_t c : COUNTS) texts.push_back(prefix + format(c));
        return texts;
    }

    rt::Log log_{rt::LogLevel::Off};
    uint64_t created_ = 0;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<rt::GlyphAtlas> atlas_;
    int smallest_ = 1000;
};

std::string plusWhole(double v) {
    return "+" + NumberFormat::whole(v);
}
std::string plusInteger(int32_t v) {
    return "+" + std::to_string(v);
}

TEST_F(Look, EveryNumberTheScreenCanShowFitsItsField) {
    startFactory();
    // The screen writes its numbers in these forms.
    main->economy.money = 1e25;
    runtime->runFrames(1);
    EXPECT_EQ(screenChild<rt::TextField>("info_bar._in.money_text").text(),
              NumberFormat::grains(1e25));

    expectFits("info_bar._in.money_text", reals(NumberFormat::grains));
    expectFits("info_bar._in.mps_text", reals(NumberFormat::perSecond));
    for (int floor = 0; floor < GamePro::FLOOR_NUM_MAX; ++floor) {
        const std::string row = "floorArray[" + std::to_string(floor) + "].";
        const std::string name = std::string(GamePro::getFloorNameShort(floor)) + ":";
        expectFits(row + "info_text1", counts(NumberFormat::devices, name));
        expectFits(row + "info_text2", reals(NumberFormat::perSecond));
    }
    expectFits("floor_pop.lv_text", counts(NumberFormat::devices, ""));
    expectFits("floor_pop.seisan_text", reals(NumberFormat::perSecond));
    expectFits("floor_pop.price_text", reals(NumberFormat::grains));
    expectFits("chara_field.count_text", counts(NumberFormat::integer, ""));
    expectFits("chara_field.feverMoney_eff._in.money_text", reals(plusWhole));
    // The tap's number effects come from a pool of this symbol.
    std::shared_ptr<rt::Clip> effect = main->platform.design.build("NumEffect");
    ASSERT_TRUE(effect);
    expectFits(rt::requireChild<rt::TextField>(*effect, "num_text"), "NumEffect.num_text",
               counts(plusInteger, ""));
    RecordProperty("smallest_font_size", smallest_);
}

TEST_F(Look, EveryNumberFitsOnATallDisplayToo) {
    startFactory({640, 1136, "iOS", "Apple", "ja"});
    expectFits("info_bar._in.money_text", reals(NumberFormat::grains));
    expectFits("floor_pop.price_text", reals(NumberFormat::grains));
}

rt::Rect bounds(const rt::DisplayObject& obj) {
    return obj.stageBounds();
}

TEST_F(Look, NothingLiesOverWhatItCouldHide) {
    startFactory();
    // The folded news tab sits in the information bar, clear of its numbers; the folded panel
    // waits wholly beyond the stage's right edge.
    auto& news = screenChild<rt::Clip>("news_btn");
    news.gotoAndStop(1);
    const rt::Rect tab = bounds(screenChild<rt::DisplayObject>("news_btn.tab"));
    const rt::Rect bar = bounds(screenChild<rt::DisplayObject>("info_bar.bg"));
    EXPECT_GE(tab.y, bar.y);
    EXPECT_LE(tab.y + tab.h, bar.y + bar.h);
    for (const char* part :
         {"info_bar._in.money_text", "info_bar._in.mps_text", "info_bar._in.jisha_icon"})
        EXPECT_FALSE(tab.intersects(bounds(screenChild<rt::DisplayObject>(part)))) << part;
    EXPECT_GE(bounds(screenChild<rt::DisplayObject>("news_btn._panel")).x, 640);

    // A floor's texts end before its machinery and its buy tab.
    for (int floor = 0; floor < GamePro::FLOOR_NUM_MAX; ++floor) {
        const std::string row = "floorArray[" + std::to_string(floor) + "].";
        const std::string button = "floorBtnArray[" + std::to_string(floor) + "]";
        for (const char* text : {"info_text1", "info_text2"}) {
            const rt::Rect box = bounds(screenChild<rt::DisplayObject>(row + text));
            for (const std::string& part :
                 {row + "floorAnime.gear0", row + "floorAnime.gear1", button})
                EXPECT_FALSE(box.intersects(bounds(screenChild<rt::DisplayObject>(part))))
                    << row << text << " and " << part;
        }
    }

    // The popup's labels and values side by side.
    SaveArray::set(main->economy.floorOpenFlgArray, 0, 1);
    SaveArray::set(main->economy.souchiNumArray, 0, 1);
    scene().openFloorPop(0);
    for (const auto& [label, value] :
         {std::pair{"lv_label", "lv_text"}, std::pair{"seisan_label", "seisan_text"}}) {
        const rt::Rect a =
            bounds(screenChild<rt::DisplayObject>(std::string("floor_pop.") + label));
        const rt::Rect b =
            bounds(screenChild<rt::DisplayObject>(std::string("floor_pop.") + value));
        EXPECT_FALSE(a.intersects(b)) << label;
    }
    const rt::Rect openIcon = bounds(screenChild<rt::DisplayObject>("floor_pop.floor_icon"));
    const double margin =
        bounds(screenChild<rt::DisplayObject>("floor_pop.lv_label")).y - (openIcon.y + openIcon.h);

    // A closed floor's picture takes the room of the hidden rows: no wide gap above the price.
    ASSERT_EQ(SaveArray::get(main->economy.floorOpenFlgArray, 12), 0);
    scene().openFloorPop(12);
    const rt::Rect icon = bounds(screenChild<rt::DisplayObject>("floor_pop.floor_icon"));
    const rt::Rect title = bounds(screenChild<rt::DisplayObject>("floor_pop.name_text"));
    const rt::Rect price = bounds(screenChild<rt::DisplayObject>("floor_pop.price_bg"));
    EXPECT_GT(icon.h, openIcon.h);
    EXPECT_FALSE(icon.intersects(title));
    EXPECT_FALSE(icon.intersects(price));
    EXPECT_LE(price.y - (icon.y + icon.h), 2 * margin);
    EXPECT_NEAR(icon.x + icon.w / 2, openIcon.x + openIcon.w / 2, 0.5);
    // And back to the open look on an open floor.
    scene().openFloorPop(0);
    EXPECT_DOUBLE_EQ(bounds(screenChild<rt::DisplayObject>("floor_pop.floor_icon")).h, openIcon.h);
}

}  // namespace

namespace {

TEST_F(Look, WheelScrollsTheFloorListWithinItsEndsWhereverItTurns) {
    startFactory();
    YScroll& list = *scene().yScroll;
    const double rest = list.objList.front()->y;
    // Over a floor row and over the tap field's sea.
    const rt::Point points[] = {{320, 700}, {320, 500}};
    for (rt::Point p : points) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        list.setStdPosition();
        runtime->stage().pointerWheel(p, 90);
        EXPECT_DOUBLE_EQ(list.objList.front()->y, rest - 90);
        for (int i = 0; i < 100; ++i) runtime->stage().pointerWheel(p, 90);
        EXPECT_DOUBLE_EQ(list.objList.front()->y, list.MIN_Y);
        runtime->runFrames(3);
        EXPECT_DOUBLE_EQ(list.objList.front()->y, list.MIN_Y);
    }
}

}  // namespace
