// The system alert over the offscreen backend: drawn over the app and its web views, past the
// app's clip, taking every touch, and answering only a press that ends on the button it began.

#include "runtime/notify/SystemAlert.hpp"

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "runtime/Bitmap.hpp"
#include "runtime/Stage.hpp"
#include "runtime/TextField.hpp"
#include "runtime/gfx/GlyphAtlas.hpp"
#include "runtime/gfx/SdlRenderer.hpp"
#include "runtime/gfx/TextLayout.hpp"
#include "runtime/notify/LocalNotifier.hpp"
#include "runtime/offscreen/OffscreenRuntime.hpp"
#include "runtime/offscreen/ScriptedWebViews.hpp"

using namespace rt;

namespace {

// Puts a white app and a web view on the stage, the two things an alert has to cover. Tests show
// an alert, then press at stage points or read pixels from a screenshot; touches on the app and
// the alert's answers are collected in the fixture.
class SystemAlertTest : public ::testing::Test {
protected:
    SystemAlertTest() {
        std::filesystem::create_directories(dir);
        RuntimeOptions o;
        o.saveDir = dir.string();
        // At this size one pixel is one stage unit. The 640 wide stage sits in the middle, so the
        // visible area runs from x = -280 to 920.
        o.device = {1200, 960, "iOS", "iOS", "ja"};  // a wide window: the app clips itself
        o.logLevel = LogLevel::Off;
        runtime = std::make_unique<OffscreenRuntime>(o);
        Stage& stage = runtime->stage();
        stage.setClipRect(Rect{0, 0, 640, 960});
        app = std::make_shared<RectShape>(640, 960, Color::rgb(0xFFFFFF));
        app->on(TouchType::Down, [this](TouchEvent&) { ++appTouches; });
        stage.addChild(app);
        view = runtime->web().create();
        // Covers the lowest 100 units of the app, so a point such as (320, 900) hits the view and
        // (320, 200) the app.
        view->setViewport(Rect{0, 860, 640, 100});
        view->loadURL("http://ads.test/footer");
        runtime->scriptedWeb()->views().front()->complete("ad");
    }
    ~SystemAlertTest() override {
        // The view goes before the runtime that created it, and the folder only once the runtime
        // no longer uses it.
        view.reset();
        runtime.reset();
        std::filesystem::remove_all(dir);
    }

    // The answer is the button's index in the order given here: 0 for no_btn, 1 for yes_btn.
    void show() {
        runtime->alert().show({"title", "message", {"no_btn", "いいえ"}, {"yes_btn", "はい"}},
                              [this](int button) { answers.push_back(button); });
    }

    // Works only while an alert is shown, because the path is looked up in the overlay and the
    // result is used unchecked. Dots in the path step from parent to child.
    Point centreOf(const std::string& path) {
        auto* root = static_cast<const Container*>(runtime->stage().shownOverlay());
        Rect b = root->find(path)->stageBounds();
        return {b.x + b.w / 2, b.y + b.h / 2};
    }

    // The red channel of the screenshot at a point of the stage.
    int redAt(Point p) {
        std::string png = (dir / "shot.png").string();
        // No real channel value is negative, so -1 marks a screenshot that could not be written.
        if (!runtime->screenshot(png)) return -1;
        SDL_Surface* img = IMG_Load(png.c_str());
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_RGBA32, 0);
        Rect v = runtime->stage().visibleArea();
        // The picture begins at the visible area's corner, not at the stage's origin: stage point
        // (320, 200) is pixel (600, 200) in the 1200 wide window.
        int x = static_cast<int>(p.x - v.x), y = static_cast<int>(p.y - v.y);
        // Red is the first of a pixel's four bytes. Rows are stepped by pitch because they may be
        // longer than width * 4.
        int red = static_cast<uint8_t*>(rgba->pixels)[y * rgba->pitch + x * 4];
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(img);
        return red;
    }

    // The process id keeps test processes that run at the same time out of each other's files.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("morunda-alert-" + std::to_string(::getpid()));
    std::unique_ptr<OffscreenRuntime> runtime;
    std::shared_ptr<RectShape> app;
    std::shared_ptr<WebView> view;
    int appTouches = 0;
    std::vector<int> answers;
};

TEST_F(SystemAlertTest, DimsTheAppItsWebViewsAndTheBandsBesideIt) {
    const Point inApp{320, 200}, inView{320, 900};
    // Read before the alert appears, as the measure for the dimming and for the full return of the
    // view at the end.
    const int appRed = redAt(inApp), viewRed = redAt(inView);
    show();
    // A white app reads 255, so the dimmed value must be below 191.
    EXPECT_LT(redAt(inApp), appRed * 3 / 4);
    EXPECT_LT(redAt(inView), viewRed * 3 / 4);
    // The dimming reaches past the app's clip to the window's edges.
    const Rect v = runtime->stage().visibleArea();
    auto* root = static_cast<const Container*>(runtime->stage().shownOverlay());
    const Rect dim = root->find("dim")->stageBounds();
    // Without bands beside the stage the two checks below would say nothing about reaching past
    // the clip.
    EXPECT_LT(v.x, 0);
    EXPECT_DOUBLE_EQ(dim.x, v.x);
    EXPECT_DOUBLE_EQ(dim.w, v.w);
    // The panel sits in the middle of what the window shows, drawn bright.
    const Point centre = centreOf("panel.panel_bg");
    EXPECT_NEAR(centre.x, runtime->stage().visibleArea().x + runtime->stage().visibleArea().w / 2,
                1);
    // 180 units above the centre is still on the panel. A value over 200 cannot come from the
    // dimmed app, which stays below 191.
    EXPECT_GT(redAt(Point{centre.x, centre.y - 180}), 200);
    runtime->alert().dismiss();
    EXPECT_EQ(redAt(inView), viewRed);
}

TEST_F(SystemAlertTest, TakesEveryTouchAndAnswersAPressThatEndsOnItsButton) {
    show();
    auto& scripted = *runtime->scriptedWeb()->views().front();
    // One tap over the app and one over the web view; neither may get through to what lies
    // beneath.
    for (Point p : {Point{320, 200}, Point{320, 900}}) {
        runtime->pointerDown(p);
        runtime->pointerUp(p);
    }
    EXPECT_EQ(appTouches, 0);
    EXPECT_TRUE(scripted.touches().empty());

    // Down on one button, up on the other (or off both): nothing.
    runtime->pointerDown(centreOf("panel.no_btn"));
    runtime->pointerUp(centreOf("panel.yes_btn"));
    runtime->pointerDown(centreOf("panel.yes_btn"));
    runtime->pointerUp(Point{320, 100});
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(runtime->alert().showing());

    const Point yes = centreOf("panel.yes_btn");
    runtime->pointerDown(yes);
    runtime->pointerUp(yes);
    // One entry only, so the presses above that ended elsewhere have not answered late.
    EXPECT_EQ(answers, std::vector<int>{1});
    EXPECT_FALSE(runtime->alert().showing());
    EXPECT_EQ(runtime->stage().shownOverlay(), nullptr);

    // Gone: touches reach the app and the view again; a key press finds no alert.
    runtime->pointerDown(Point{320, 200});
    // The app counts presses on the way down, so no release is needed here.
    EXPECT_EQ(appTouches, 1);
    EXPECT_FALSE(runtime->alert().press(0));
    show();
    EXPECT_TRUE(runtime->alert().press(0));
    // The refused press(0) left no answer behind: the 0 comes from the second alert alone.
    EXPECT_EQ(answers, (std::vector<int>{1, 0}));
}

TEST_F(SystemAlertTest, StaysInTheMiddleOfAResizedWindow) {
    show();
    runtime->stage().setViewport(640, 1136);
    // Has to follow setViewport, since it fits the alert to the visible area as it is now: y from
    // -88 and 1136 high.
    runtime->alert().fitVisibleArea();
    const Rect v = runtime->stage().visibleArea();
    const Point title = centreOf("panel.title");
    EXPECT_NEAR(title.x, v.x + v.w / 2, 1);
    auto* root = static_cast<const Container*>(runtime->stage().shownOverlay());
    Rect dim = root->find("dim")->stageBounds();
    EXPECT_DOUBLE_EQ(dim.y, v.y);
    EXPECT_DOUBLE_EQ(dim.h, v.h);
}

// The notification question in both its languages, laid out by the renderer's own text layout
// in the game's font: every text fits its box at a size still easy to read.
TEST_F(SystemAlertTest, TheNotificationQuestionFitsItsPanelInEachLanguage) {
    // The small surface is never looked at; it exists so that there is a renderer for the glyph
    // atlas to work with.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    Log log(LogLevel::Off);
    uint64_t created = 0;
    {
        // The inner block ends the atlas before the renderer it was given is destroyed.
        GlyphAtlas atlas(sdl, log, SdlRenderer::defaultFontFile(), created);
        struct Text {
            const char* path;
            // The least font size accepted for this text, since a layout could fit merely by
            // shrinking it too far.
            int smallest;
        };
        for (const char* language : {"ja", "en"}) {
            // askWithAlert returns a function that shows the question when called, here at once
            // and with a callback that ignores the answer.
            LocalNotifier::askWithAlert(runtime->alert(), "モルンダ",
                                        language)([](std::optional<bool>) {});
            // Looked up again for each language, because each question brings its own texts.
            auto* root = static_cast<const Container*>(runtime->stage().shownOverlay());
            ASSERT_NE(root, nullptr);
            for (Text t : {Text{"panel.title", 28}, Text{"panel.message", 22},
                           Text{"panel.deny_btn.label", 28}, Text{"panel.allow_btn.label", 28}}) {
                // The cast gives null for a missing child as well as for one that is no text
                // field, so a wrong path fails by name instead of crashing in the layout.
                const auto* field = dynamic_cast<const TextField*>(root->find(t.path));
                ASSERT_NE(field, nullptr) << t.path;
                TextLayout layout;
                // The layout is computed here; fits() and fontSize() report on this result.
                layout.update(*field, atlas);
                EXPECT_TRUE(layout.fits()) << language << " " << t.path;
                EXPECT_GE(layout.fontSize(), t.smallest) << language << " " << t.path;
            }
            // With the variable set to an existing folder, the run also saves a picture for each
            // language, such as alert-ja.png. Unset or empty, it saves none.
            const char* shots = std::getenv("MORUNDA_SHOT_DIR");
            if (shots && *shots) {
                EXPECT_TRUE(
                    runtime->screenshot(std::string(shots) + "/alert-" + language + ".png"));
            }
        }
    }
    // The renderer draws into the surface, so it must go first.
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

}  // namespace
