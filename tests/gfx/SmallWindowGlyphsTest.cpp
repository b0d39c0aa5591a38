// A window at its smallest size shows every glyph the game writes. Low quality puts the frame
// on the window by nearest pixels: below some scale the thin strokes of small text fall
// between the window's pixels and whole glyphs vanish ("チョ をう ます" for チョコをうみます).
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/Log.hpp"
#include "runtime/Stage.hpp"
#include "runtime/TextField.hpp"
#include "runtime/gfx/SdlRenderer.hpp"

namespace {

// Every character of the game's texts past ASCII: the design data, the tables, the news.
constexpr const char* GAME_CHARS =
    "…、。々「」【】あいうえおかがきぎくぐけげこごさしじすずせぜそただちっつづてでと"
    "どなにぬねのはばぱひびふぶぷへべほぼぽまみむめもゃやゅょよらりるれろわをんアィイ"
    "ウェエォオカガキギクグケコゴサザシジスズセタダチッツテデトドナニネノハバパビピフ"
    "ブプベペホボマミムメモャヤュョラリルレロワン・ー一丁万三上下世並中主乗九乳争事二"
    "交京人仏仕付代仲任休会伝伸住体作供信修倍倒健働儀優先光党入全公共内円再冬冷出分切"
    "列判利前割劇力功加助動勝匂北匠匹十午危厚厳参友取口可台右司各合同名向吹告呪味呼和"
    "品員唐商噛器回団困国園土圧地均城執堂報場塗増墨壇売変多夜夢大天太奪女妖始婚嫌子字"
    "学宇宙定実室家密寝寧寺小少就届島崩川巣工巨市希師干年広床店度座康建式弟強形役後得"
    "志思急性怪恋悦情惑意愛成戚所扉手打扱技投折抹拍招持指挙挫振挽採握揮搾摘数文料新方"
    "日明昔星時曜更書替最月有朝末本机来板枚果染柱校根格案森検極様機次歌止正歯毎民気求"
    "汗決河法注泳洗派流海消涙涼深済渋温港満溶滞漁激濃濯火炊点無焼煮熱燃片牛物狩猫王現"
    "球理瓶甘生産用町画界畑番発白百目直相看県真眠知石研破示社祝禁秒秘種究空突立算粉粒"
    "系糾紅級紛終組結給続縁置署義者職肉育背能脳自致臼舌良色花苦茶荷菜落葉薬蜂行街衛衝"
    "表装製覆見覚覧親観解言計討記設許詞試話誉語説読誰課調談論議豆豪負貨販買貼購赤起足"
    "路身転軽輝輪辛込近追送逃逆途通速連進道達違邸部都酸重量金釜鉢銀録鍋長閉開間降限険"
    "陽階際隠隣雅雨雪雲静面音順題顔願飛食飯飲首香駅騒高鳥鳴黄黒鼻！（）？Ｙ";

constexpr int CELL = 32;
constexpr int COLUMNS = 640 / CELL;
constexpr int ROWS = 960 / CELL;

std::vector<std::string> utf8Chars(std::string_view text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        out.emplace_back(text.substr(i, n));
        i += n;
    }
    return out;
}

class SmallWindow : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

    // Bright window pixels in each stage cell, one character a cell, drawn at `size` in a
    // window of w x h through the software renderer's own output.
    static std::vector<int> inkPerCell(int w, int h, const std::vector<std::string>& chars,
                                       int size) {
        SDL_Window* window = SDL_CreateWindow("t", 0, 0, w, h, 0);
        SDL_Renderer* sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        std::vector<int> ink(chars.size());
        if (!window || !sdl) {
            ADD_FAILURE() << SDL_GetError();
            return ink;
        }
        {
            rt::Log log{rt::LogLevel::Error};
            rt::SdlRenderer renderer(sdl, log);
            renderer.setQuality(rt::RenderQuality::Low);
            rt::Stage stage;
            stage.setViewport(w, h);
            rt::TextStyle style;
            style.size = size;
            style.color = rt::Color::rgb(0xFFFFFF);
            style.align = rt::TextAlign::Center;
            for (size_t i = 0; i < chars.size(); ++i) {
                auto field = std::make_shared<rt::TextField>(&style, CELL, CELL);
                field->setText(chars[i]);
                field->x = static_cast<double>(i % COLUMNS) * CELL;
                field->y = static_cast<double>(i / COLUMNS) * CELL;
                stage.addChild(field);
            }
            renderer.render(stage);
            SDL_Surface* out = SDL_GetWindowSurface(window);
            const double scale = stage.pixelScale();
            const rt::Point origin = stage.stageToWindow({0, 0});
            for (int y = 0; y < out->h; ++y) {
                const auto* row = reinterpret_cast<const uint32_t*>(
                    static_cast<const uint8_t*>(out->pixels) + y * out->pitch);
                for (int x = 0; x < out->w; ++x) {
                    if (((row[x] >> 8) & 0xFF) < 128) continue;
                    int cx = static_cast<int>((x + 0.5 - origin.x) / scale) / CELL;
                    int cy = static_cast<int>((y + 0.5 - origin.y) / scale) / CELL;
                    size_t i = static_cast<size_t>(cy * COLUMNS + cx);
                    if (cx >= 0 && cx < COLUMNS && cy >= 0 && i < ink.size()) ++ink[i];
                }
            }
        }
        SDL_DestroyRenderer(sdl);
        SDL_DestroyWindow(window);
        return ink;
    }

    // The characters whose ink in a w x h window is under a quarter of what their ink at
    // full size, scaled down, would be; a vanished glyph has none.
    static std::string faintGlyphs(int w, int h, int size) {
        std::vector<std::string> all = utf8Chars(GAME_CHARS);
        std::string faint;
        for (size_t from = 0; from < all.size(); from += COLUMNS * ROWS) {
            std::vector<std::string> page(
                all.begin() + static_cast<long>(from),
                all.begin() + static_cast<long>(std::min(all.size(), from + COLUMNS * ROWS)));
            std::vector<int> full = inkPerCell(640, 960, page, size);
            std::vector<int> small = inkPerCell(w, h, page, size);
            const double area = std::min(w / 640.0, h / 960.0) * std::min(w / 640.0, h / 960.0);
            for (size_t i = 0; i < page.size(); ++i)
                if (full[i] > 0 && small[i] < 0.25 * full[i] * area) faint += page[i];
        }
        return faint;
    }
};

}  // namespace

TEST_F(SmallWindow, TheSmallestWindowKeepsEveryGlyphOfTheSmallestTexts) {
    const int w = rt::SdlRenderer::MIN_WINDOW_WIDTH, h = rt::SdlRenderer::MIN_WINDOW_HEIGHT;
    struct Case {
        int w, h;
    };
    // The smallest 2:3 window, and the smallest wide and tall ones (the same scale, the frame
    // placed otherwise on the window's pixels).
    for (Case c : {Case{w, h}, Case{w * 8 / 3, h}, Case{w, h * 2}}) {
        for (int size : {16, 18, 20}) {
            SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " size " +
                         std::to_string(size));
            EXPECT_EQ(faintGlyphs(c.w, c.h, size), "");
        }
    }
}

// The check itself: a window below the smallest loses glyphs of small text.
TEST_F(SmallWindow, ABelowTheSmallestWindowLosesGlyphs) {
    EXPECT_NE(faintGlyphs(420, 360, 16), "");
}
