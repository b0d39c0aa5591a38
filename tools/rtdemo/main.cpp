// Builds a small scene of the display runtime in code, plays it for some frames on the
// software renderer and writes a screenshot: a quick look at what the renderer draws.
//
//   rtdemo --screenshot out.png [--width W --height H] [--frames N] [--quality low|high]
//          [--window]
// --window draws into a real (hidden) window with whatever renderer SDL picks, to check the
// accelerated path; the default is the offscreen software renderer.

#include <SDL2/SDL.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <string>

#include "runtime/Bitmap.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Clock.hpp"
#include "runtime/ImageLibrary.hpp"
#include "runtime/Log.hpp"
#include "runtime/Stage.hpp"
#include "runtime/TextField.hpp"
#include "runtime/Ticker.hpp"
#include "runtime/gfx/SdlRenderer.hpp"

namespace {

// Text fields are built with a pointer to one of these styles, so a Styles object has to outlive
// the stage that holds them. In main it is declared before the stage, which is therefore destroyed
// first.
struct Styles {
    rt::TextStyle title;
    rt::TextStyle body;
    rt::TextStyle label;
    rt::TextStyle counter;
};

Styles makeStyles() {
    Styles s;
    s.title = {
        "title", 60, rt::Color::rgb(0xFFF1D6), 5, rt::Color::rgb(0x4A220C), rt::TextAlign::Center,
        1.25,    2};
    s.body = {"body", 28, rt::Color::rgb(0x5A2E14), 0, {}, rt::TextAlign::Center, 1.4, 0};
    s.label = {
        "label", 32, rt::Color::rgb(0xFFFFFF), 3, rt::Color::rgb(0x6B3718), rt::TextAlign::Center,
        1.25,    0};
    s.counter = {"counter", 36, rt::Color::rgb(0xFFE9A8), 0, {}, rt::TextAlign::Right, 1.25, 0};
    return s;
}

// Sets the position, then moves the object into the parent and hands back what addChild returns.
// The shared pointer is given away, so later changes go through the returned raw pointer, which
// relies on the tree keeping the object alive.
template <class T>
T* place(rt::Container& parent, std::shared_ptr<T> obj, double x, double y) {
    obj->x = x;
    obj->y = y;
    return parent.addChild(std::move(obj));
}

rt::TextField* text(rt::Container& parent, const rt::TextStyle& style, const char* s, double x,
                    double y, double w, double h) {
    auto field = std::make_shared<rt::TextField>(&style, w, h);
    field->setText(s);
    return place(parent, std::move(field), x, y);
}

// Three coins that hop along a curve: a timeline of keyframes with tweens.
std::shared_ptr<rt::Clip> coinClip(const rt::ImageLibrary& images) {
    auto timeline = std::make_shared<rt::Timeline>();
    timeline->totalFrames = 24;
    std::vector<rt::DisplayPtr> coins;
    std::vector<std::weak_ptr<rt::DisplayObject>> tracked;
    for (size_t i = 0; i < 3; ++i) {
        auto coin = std::make_shared<rt::Bitmap>(images, "coin_grain");
        // Coins 0, 1 and 2 begin at x 40, 170 and 300 on frames 1, 5 and 9, so they hop one after
        // another.
        double x0 = 40.0 + 130.0 * static_cast<double>(i);
        auto start = static_cast<int32_t>(1 + 4 * i);
        rt::Track track{i, {}};
        // The first coin goes from (40, 60) on frame 1 up to (100, 0) on frame 9 and down again to
        // (160, 60) on frame 17.
        track.keys.push_back({start, x0, 60, 1, 1, 0, 1, true, true, 1});
        track.keys.push_back({start + 8, x0 + 60, 0, 1.3, 1.3, 180, 0.9, true, true, -1});
        track.keys.push_back({start + 16, x0 + 120, 60, 1, 1, 360, 1, true, false, 0});
        timeline->tracks.push_back(std::move(track));
        // The weak reference has to be taken before the move below, which leaves `coin` empty.
        tracked.push_back(coin);
        coins.push_back(std::move(coin));
    }
    auto clip = std::make_shared<rt::Clip>(timeline, tracked);
    // The clip was given weak references only, so until this loop the `coins` vector is what keeps
    // the bitmaps alive; afterwards they are held as children.
    for (auto& c : coins) clip->addChild(c);
    clip->refreshLook();
    return clip;
}

void buildScene(rt::Stage& stage, const rt::ImageLibrary& images, const Styles& st) {
    // The visible area follows from the viewport, so the stage must have its viewport set before
    // the scene is built.
    rt::Rect vis = stage.visibleArea();
    // Backdrop over the whole visible area, with the band outside the stage a shade darker.
    place(stage, std::make_shared<rt::RectShape>(vis.w, vis.h, rt::Color::rgb(0x8A5A3A)), vis.x,
          vis.y);
    // Added after the backdrop so that it covers it inside 640 by 960 and leaves just the outer
    // band dark.
    place(stage, std::make_shared<rt::RectShape>(640, 960, rt::Color::rgb(0xF6E3C4)), 0, 0);
    // Top bar: a rounded, translucent panel with the counter.
    auto* bar = place(stage, std::make_shared<rt::RectShape>(600, 80, rt::Color::rgb(0x5A2E14), 24),
                      20, 20);
    bar->alpha = 0.9;
    place(stage, std::make_shared<rt::Bitmap>(images, "coin_grain"), 36, 28);
    auto* counter = text(stage, st.counter, "0粒", 110, 38, 480, 48);
    // main finds the field again by this name to update the count; renaming it here alone would
    // break that lookup.
    counter->name = "money_text";

    text(stage, st.title, "モルンダ工場", 0, 130, 640, 80);
    auto* body =
        text(stage, st.body, "チョコレートをタップして、粒をたくさん集めよう。地下十三階まで！",
             120, 230, 400, 140);
    body->wordWrap = true;

    auto* choco = place(stage, std::make_shared<rt::Bitmap>(images, "choco_bar"), 320, 560);
    // Moves the corner left by 192 and up by 132, to (128, 428). The offsets carry the same 1.2 as
    // the scale below, so a 320 by 220 picture stays centred on (320, 560); change the scale in
    // all three places.
    choco->x -= 160 * 1.2;
    choco->y -= 110 * 1.2;
    choco->scaleX = choco->scaleY = 1.2;
    auto* tilted = place(stage, std::make_shared<rt::Bitmap>(images, "coin_grain"), 540, 420);
    tilted->rotation = 30;
    tilted->scaleX = tilted->scaleY = 1.5;

    place(stage, coinClip(images), 130, 640);

    // Two buttons: the second darkened as a button that cannot be bought yet.
    for (int i = 0; i < 2; ++i) {
        // Picture and label are children of one container, so their coordinates are relative to
        // the button and both move with it to x 60 or 340.
        auto button = std::make_shared<rt::Container>();
        button->addChild(std::make_shared<rt::Bitmap>(images, "button_round"));
        text(*button, st.label, i == 0 ? "購入する" : "まだ買えない", 0, 18, 240, 50);
        // Set on the container, so one multiplier covers picture and label. It must come before
        // place, because the move there leaves `button` empty.
        if (i == 1) button->colorMul = {0.6f, 0.6f, 0.6f, 1};
        place(stage, std::move(button), 60.0 + 280.0 * i, 780);
    }
    // In the band above the stage on tall screens.
    text(stage, st.body, "ここは画面の上の帯", 0, -60, 640, 40);
}

// "1,234,567粒": the grains counter, with thousands separators.
void formatGrains(long long grains, char* out, size_t size) {
    char digits[32];
    int n = std::snprintf(digits, sizeof digits, "%lld", grains);
    size_t o = 0;
    for (int i = 0; i < n && o + 1 < size; ++i) {
        // A comma goes before a digit when the digits still to come, this one included, are a
        // multiple of three. For 1234567 that is at i = 1 (6 left) and i = 4 (3 left), giving
        // 1,234,567.
        if (i > 0 && (n - i) % 3 == 0) out[o++] = ',';
        out[o++] = digits[i];
    }
    // Adds the suffix and also the terminating zero, which the loop above does not write.
    std::snprintf(out + o, size - o, "粒");
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Draws a test scene of the display runtime and writes a screenshot"};
    std::string out;
    int width = 640, height = 960, frames = 24;
    std::string quality = "low";
    std::string imageDir = MORUNDA_BUILD_ASSETS "/images";
    app.add_option("--screenshot", out, "PNG file to write")->required();
    app.add_option("--width", width, "window width in pixels")->check(CLI::Range(1, 8192));
    app.add_option("--height", height, "window height in pixels")->check(CLI::Range(1, 8192));
    app.add_option("--frames", frames, "ticks to play before the screenshot")
        ->check(CLI::Range(1, 100000));
    app.add_option("--quality", quality, "render quality")->check(CLI::IsMember({"low", "high"}));
    app.add_option("--images", imageDir, "folder of images.json");
    bool windowed = false;
    app.add_flag("--window", windowed, "draw into a hidden window instead of a surface");
    // Returns from main on a bad option or on --help, before SDL holds anything.
    CLI11_PARSE(app, argc, argv);

    rt::Log log;
    rt::ImageLibrary images;
    if (!images.load(imageDir, log)) return 1;

    SDL_Surface* surface = nullptr;
    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;
    // A failed SDL_Init or window leaves `window` null and so `sdl` null, which lets one check
    // below report the SDL error for both branches.
    if (windowed) {
        if (SDL_Init(SDL_INIT_VIDEO) == 0)
            window = SDL_CreateWindow("rtdemo", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                      width, height, SDL_WINDOW_HIDDEN);
        sdl = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    } else {
        // The software renderer draws into this surface and needs no video subsystem, so SDL_Init
        // is not called on this path and no display is required.
        surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    }
    if (!sdl) {
        std::fprintf(stderr, "rtdemo: cannot create a renderer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(sdl, &info);
    std::printf("renderer: %s\n", info.name);
    int rc = 0;
    {
        // The inner scope ends the life of the stage and of this wrapper before
        // SDL_DestroyRenderer is called on the renderer they use.
        rt::SdlRenderer renderer(sdl, log);
        renderer.setQuality(quality == "high" ? rt::RenderQuality::High : rt::RenderQuality::Low);
        Styles styles = makeStyles();
        rt::Stage stage;
        stage.setViewport(width, height);
        buildScene(stage, images, styles);

        rt::ManualClock clock;
        rt::Ticker ticker(clock, stage);
        // Must follow buildScene, which creates the field. The pointer is used in the callback
        // below for as long as the stage lives.
        auto* counter = stage.find<rt::TextField>("money_text");
        long long grains = 1234567;
        // The longest count has 19 digits and 6 commas, so it fits here together with the suffix
        // and the terminator.
        char buf[64];
        ticker.addEnterFrame([&] {
            // The first tick shows 1,235,678; after the default 24 ticks, at one call per tick,
            // the count is 1,261,231.
            grains += 1111;
            formatGrains(grains, buf, sizeof buf);
            counter->setText(buf);
        });
        ticker.setPhase(rt::Ticker::Phase::Render, [&] { renderer.render(stage); });
        for (int i = 0; i < frames; ++i) {
            // Time moves by hand, one 24th of a second (about 41.7 ms) before each tick, so the
            // result does not depend on how fast the machine runs.
            clock.advance(1000.0 / 24);
            ticker.tick();
        }
        const rt::RenderStats& s = renderer.stats();
        std::printf("frames %d, draw calls %u, objects %u, textures created %llu, %s\n", frames,
                    s.drawCalls, s.objectsDrawn, static_cast<unsigned long long>(s.texturesCreated),
                    renderer.drewDirectly() ? "direct" : "scaled copy");
        rc = renderer.screenshot(out) ? 0 : 1;
    }
    // The renderer goes first, then the window or surface it was drawing to. SDL_FreeSurface
    // accepts null, so only the window needs a check.
    SDL_DestroyRenderer(sdl);
    if (window) SDL_DestroyWindow(window);
    SDL_FreeSurface(surface);
    SDL_Quit();
    return rc;
}
