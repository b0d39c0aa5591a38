/*
 * Builds a fixed display tree on an in-memory 640 x 960 surface and renders the same frame two
 * ways, through the tree or as replayed SDL calls. The constructor sets up SDL and the renderer,
 * fills the stage, draws one warm-up frame and records the next into calls_. The replay draws what
 * calls_ holds, so a later label change reaches it only after another record().
 */
#include "BenchScene.hpp"

#include <cstdio>
#include <cstdlib>

#include "runtime/Bitmap.hpp"
#include "runtime/Container.hpp"

namespace gfxbench {

BenchScene::BenchScene() {
    if (!images_.load(MORUNDA_BUILD_ASSETS "/images", log_)) std::abort();
    labelStyle_.size = 24;
    labelStyle_.outline = 2;
    labelStyle_.align = rt::TextAlign::Center;
    counterStyle_.size = 36;
    counterStyle_.align = rt::TextAlign::Right;
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 640, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    sdl_ = SDL_CreateSoftwareRenderer(surface_);
    if (!sdl_) std::abort();
    renderer_ = std::make_unique<rt::SdlRenderer>(sdl_, log_);
    renderer_->preload(images_);
    build();
    // Warm the glyph atlas and the layouts before anything is measured.
    renderTree();
    record();
}

BenchScene::~BenchScene() {
    // The renderer works on sdl_, and sdl_ draws into surface_, so they go in that order; left to
    // member destruction, renderer_ would outlive both.
    renderer_.reset();
    SDL_DestroyRenderer(sdl_);
    SDL_FreeSurface(surface_);
}

// Ten panels of a rectangle, a button with its label, and coins; a bar and the counter on top.
void BenchScene::build() {
    auto add = [this](rt::Container& parent, rt::DisplayPtr obj, double x, double y) {
        obj->x = x;
        obj->y = y;
        parent.addChild(std::move(obj));
        ++leaves_;
    };
    // Stage children are added from back to front, so this full-size rectangle lies behind
    // everything else.
    add(stage_, std::make_shared<rt::RectShape>(640, 960, rt::Color::rgb(0xF6E3C4)), 0, 0);
    add(stage_, std::make_shared<rt::Bitmap>(images_, "choco_bar"), 160, 300);
    for (int panel = 0; panel < 10; ++panel) {
        auto box = std::make_shared<rt::Container>();
        // Two columns and five rows: panel 3 lands at x = 10 + 320 = 330, y = 20 + 185 = 205.
        box->x = 10 + (panel % 2) * 320;
        box->y = 20 + (panel / 2) * 185;
        auto inner = std::make_shared<rt::Container>();
        inner->y = 40;
        add(*box, std::make_shared<rt::RectShape>(300, 170, rt::Color::rgb(0x6B3718, 0.85f), 20), 0,
            0);
        auto button = std::make_shared<rt::Bitmap>(images_, "button_round");
        if (panel % 3 == 0) button->colorMul = {0.6f, 0.6f, 0.6f, 1};
        add(*box, button, 30, 0);
        auto label = std::make_shared<rt::TextField>(&labelStyle_, 240, 40);
        label->setText(panel % 2 ? "購入する" : "まだ買えない");
        add(*box, label, 30, 20);
        for (int c = 0; c < 20; ++c) {
            auto coin = std::make_shared<rt::Bitmap>(images_, "coin_grain");
            // Coins 4, 8, 12 and 16 turn by 80, 160, 240 and 320 degrees; the others stay upright,
            // so both cases are drawn.
            coin->rotation = c % 4 == 0 ? 20.0 * c : 0;
            coin->scaleX = coin->scaleY = 0.5 + 0.05 * (c % 5);
            add(*inner, coin, (c % 10) * 28.0, (c / 10) * 40.0 + 50);
        }
        // Attached directly rather than through add(), because leaves_ counts drawn objects and
        // not containers.
        box->addChild(inner);
        stage_.addChild(box);
    }
    auto counter = std::make_shared<rt::TextField>(&counterStyle_, 600, 50);
    counter_ = counter.get();
    add(stage_, counter, 20, 900);
    changeLabel(1234567);
    // Fill up to the scene's size with captions.
    while (leaves_ < LEAVES) {
        // The two backdrops, ten panels of 23 and the counter make 233, so 17 captions bring the
        // count to 250.
        auto caption = std::make_shared<rt::TextField>(&labelStyle_, 120, 30);
        caption->setText("B13F");
        add(stage_, caption, 40.0 * static_cast<double>(leaves_ % 14), 860);
    }
}

void BenchScene::changeLabel(long value) {
    // The padding keeps the zeros of the last group: 1000005 gives "1000,005粒".
    std::snprintf(text_, sizeof text_, "%ld,%03ld粒", value / 1000, value % 1000);
    counter_->setText(text_);
}

void BenchScene::record() {
    calls_.clear();
    // Attached for this one frame only, so that later tree frames neither add to calls_ nor pay
    // for recording.
    renderer_->setCallRecorder(&calls_);
    renderTree();
    renderer_->setCallRecorder(nullptr);
}

void BenchScene::renderStraight() {
    SDL_SetRenderTarget(sdl_, nullptr);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    SDL_RenderClear(sdl_);
    for (const rt::DrawCall& call : calls_) rt::replayDrawCall(sdl_, call);
    SDL_RenderPresent(sdl_);
}

}  // namespace gfxbench
