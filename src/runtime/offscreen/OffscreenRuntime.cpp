/*
 * Runs a game with no window. Impl owns the clock, stage, ticker and recorded services and gathers
 * them into the Platform. Its constructor loads the assets, builds a software drawing target and
 * hooks network polling and rendering into the ticker's phases. From then on runFrames drives
 * everything by moving the clock and ticking, while pointer calls reach the web views or the stage
 * at once. The stage, the renderer and the SDL target point at one another, so resize and the
 * destructor take them apart in a fixed order.
 */
#include "runtime/offscreen/OffscreenRuntime.hpp"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "runtime/StopSignals.hpp"
#include "runtime/audio/RecordingAudio.hpp"
#include "runtime/audio/SoundFolder.hpp"
#include "runtime/gfx/SdlRenderer.hpp"
#include "runtime/net/CurlHttp.hpp"
#include "runtime/net/RecordingHttp.hpp"
#include "runtime/net/TracingHttp.hpp"
#include "runtime/notify/LocalNotifier.hpp"
#include "runtime/notify/SystemAlert.hpp"
#include "runtime/offscreen/ScriptedWebViews.hpp"
#include "runtime/store/FileStore.hpp"
#include "runtime/store/SaveDir.hpp"
#include "runtime/sys/DisplayLoss.hpp"
#include "runtime/sys/FixedSchemeProbe.hpp"
#include "runtime/sys/FontLookup.hpp"
#include "runtime/sys/RecordingBrowser.hpp"

namespace rt {

namespace {

// 16,777,216 pixels; at the surface's 4 bytes each that is 64 MiB.
constexpr int64_t MAX_SURFACE_PIXELS = 16LL * 1024 * 1024;
// The longest side of a screen in times its other side, as the program's --device allows.
constexpr int64_t MAX_SIDE_RATIO = 4;

void loadAssets(const RuntimeOptions& o, ImageLibrary& images, DesignLibrary& design, Log& log) {
    std::string imagesDir = (std::filesystem::path(o.assetDir) / "images").string();
    log.debug("assets: images from " + imagesDir + ", design from " + o.designDir);
    // Images come first because the design data is loaded against them. Either failure throws out
    // of the runtime's constructor.
    if (!images.load(imagesDir, log))
        throw std::runtime_error("cannot load the images of " + imagesDir);
    if (!design.load(o.designDir, images, log))
        throw std::runtime_error("the design data in " + o.designDir + " has errors: " +
                                 (design.errors().empty() ? "?" : design.errors().front()));
}

}  // namespace

// Everything the runtime owns. Members are built in the order they are declared below, and several
// take earlier ones: the ticker needs the clock and stage, the store and notifier need saveDir,
// the notifier needs the alert, and the platform takes nearly all of them. Moving a declaration
// can hand out something not yet built.
struct OffscreenRuntime::Impl {
    explicit Impl(RuntimeOptions o)
        : options(withDefaultPaths(std::move(o))),
          log(options.logLevel),
          clock(options.wallStartMs),
          stage(std::make_shared<Stage>()),
          ticker(clock, *stage),
          saveDir(options.saveDir.empty() ? defaultSaveDir() : options.saveDir),
          store(saveDir, log),
          audio(log, SoundFolder::names(std::filesystem::path(options.assetDir) / "sounds", log)),
          http(log),
          curl(options.realNetwork ? std::make_unique<CurlHttp>(log) : nullptr),
          tracer(curl ? static_cast<Http&>(*curl) : http),
          browser(log),
          web(makeWebViews(options, log)),
          alert(*stage),
          notifier(log, saveDir, askOf(options, alert),
                   options.notificationAnswer != RuntimeOptions::NotificationAnswer::Unsupported),
          descriptor(loadAppDescriptor(options.descriptorFile, log)),
          platform{log,       clock,    ticker,     *stage,  images,  design,
                   store,     audio,    gameHttp(), browser, schemes, options.device,
                   lifecycle, notifier, descriptor, *web} {
        for (const auto& scheme : options.installedSchemes) schemes.add(scheme);
        loadAssets(options, images, design, log);
        // The path found is written back to the options before makeSurface reads it, so a later
        // resize builds its renderer with the same font without another lookup.
        if (options.fontFile.empty())
            options.fontFile =
                FontLookup::find(options.fontFamily, SdlRenderer::defaultFontFile(), log);
        // makeSurface takes its size from the stage's visible area, so the viewport has to be set
        // before it.
        stage->setViewport(options.device.screenWidth, options.device.screenHeight);
        makeSurface();
        ticker.setPhase(Ticker::Phase::Network, [this] {
            gameHttp().poll();
            notifier.poll();
            web->pump();
            // The real engine runs GTK on an X display, which may go away.
            if (options.webViews) DisplayLoss::watch(log);
        });
        // The web views are told of the first frame once, after the first pass through this phase,
        // even when renderEveryFrame is off and nothing was drawn.
        ticker.setPhase(Ticker::Phase::Render, [this] {
            if (options.renderEveryFrame) renderer->render(*stage);
            if (!firstFrameShown) web->firstFrameShown();
            firstFrameShown = true;
        });
    }

    ~Impl() {
        // What the game put on the stage goes first, while the services it unhooks from live.
        stage->removeChildren();
        // The stage measures text through the renderer, and the renderer points at the web views
        // and draws on the SDL renderer, which in turn draws on the surface. Each is let go before
        // what it uses.
        stage->setTextMetrics(nullptr);
        renderer.reset();
        web.reset();
        if (sdlRenderer) SDL_DestroyRenderer(sdlRenderer);
        if (surface) SDL_FreeSurface(surface);
        store.waitIdle();
    }

    // A software target of the visible area's size in stage units.
    void makeSurface() {
        Rect v = stage->visibleArea();
        // Rounds up so that a partly covered unit still gets a pixel, but first takes off a hair
        // for floating-point error: 640.2 gives 641, while 640.0000000001 stays 640.
        int w = static_cast<int>(std::ceil(v.w - 1e-9));
        int h = static_cast<int>(std::ceil(v.h - 1e-9));
        // The visible area grows with how far the device's shape is from the stage's; the
        // program refuses such shapes, and nothing here may be sized past this either.
        if (static_cast<int64_t>(w) * h > MAX_SURFACE_PIXELS)
            throw std::runtime_error("the device's shape makes a visible area of " +
                                     std::to_string(w) + "x" + std::to_string(h) +
                                     " stage units, too large to draw");
        // A software renderer draws on this surface without owning it, so both are released by
        // hand, the renderer first.
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!surface) throw std::runtime_error(std::string("offscreen surface: ") + SDL_GetError());
        sdlRenderer = SDL_CreateSoftwareRenderer(surface);
        if (!sdlRenderer)
            throw std::runtime_error(std::string("software renderer: ") + SDL_GetError());
        renderer = std::make_unique<SdlRenderer>(sdlRenderer, log, options.fontFile);
        renderer->setCanvas(surface);
        renderer->setQuality(options.quality);
        renderer->setWebViews(web.get());
        stage->setTextMetrics(renderer.get());
    }

    // Waits for the frame's slot in real time; a caller that fell behind starts afresh.
    void pace(double ms) {
        using namespace std::chrono;
        auto now = steady_clock::now();
        auto period = duration_cast<steady_clock::duration>(duration<double, std::milli>(ms));
        // Being late by less than a period is caught up, by more is forgiven. With a 40 ms period
        // and a slot due at 1000, a call at 1030 does not sleep and the next slot is 1040; a call
        // at 1050 moves the slot to 1050 and the next to 1090.
        if (paceNext < now - period) paceNext = now;
        std::this_thread::sleep_until(paceNext);
        paceNext += period;
    }

    static std::unique_ptr<WebViews> makeWebViews(const RuntimeOptions& o, Log& log) {
        if (o.webViews) return o.webViews(log);
        return std::make_unique<ScriptedWebViews>(log);
    }

    // What the game's HTTP goes through: the real network when asked, else the recorder.
    Http& gameHttp() { return curl ? static_cast<Http&>(tracer) : http; }

    // Only Ask puts the question on the stage. The other answers are given at once: true for
    // Allow, false for the rest, Unsupported included. The lambda copies the answer, so it does
    // not depend on the options staying alive.
    static LocalNotifier::Ask askOf(const RuntimeOptions& o, SystemAlert& alert) {
        const RuntimeOptions::NotificationAnswer answer = o.notificationAnswer;
        if (answer == RuntimeOptions::NotificationAnswer::Ask)
            return LocalNotifier::askWithAlert(alert, o.windowTitle, o.device.language);
        return LocalNotifier::askAtOnce([answer]() -> std::optional<bool> {
            return answer == RuntimeOptions::NotificationAnswer::Allow;
        });
    }

    RuntimeOptions options;
    Log log;
    ManualClock clock;
    std::shared_ptr<Stage> stage;
    Ticker ticker;
    ImageLibrary images;
    DesignLibrary design;
    std::string saveDir;
    FileStore store;
    RecordingAudio audio;
    RecordingHttp http;
    // Null unless the options ask for the real network. gameHttp, takeRequests and pendingRequests
    // all choose by it and must agree.
    std::unique_ptr<CurlHttp> curl;
    // Wraps curl when there is one, else the recorder, so it is declared after both. The game goes
    // through it only when curl is set.
    TracingHttp tracer;
    RecordingBrowser browser;
    std::unique_ptr<WebViews> web;
    bool firstFrameShown = false;
    // When the next frame is due in real time; used by pace only.
    std::chrono::steady_clock::time_point paceNext;
    FixedSchemeProbe schemes;
    Lifecycle lifecycle;
    SystemAlert alert;
    LocalNotifier notifier;
    std::string descriptor;
    Platform platform;
    // Raw SDL handles owned by Impl, null until makeSurface sets them.
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdlRenderer = nullptr;
    std::unique_ptr<SdlRenderer> renderer;
};

OffscreenRuntime::OffscreenRuntime(RuntimeOptions options)
    : impl_(std::make_unique<Impl>(std::move(options))) {}
// Defined here because unique_ptr can delete an Impl only where the type is complete.
OffscreenRuntime::~OffscreenRuntime() = default;

Platform& OffscreenRuntime::platform() {
    return impl_->platform;
}
Log& OffscreenRuntime::log() {
    return impl_->log;
}
ManualClock& OffscreenRuntime::clock() {
    return impl_->clock;
}
Stage& OffscreenRuntime::stage() {
    return *impl_->stage;
}
Ticker& OffscreenRuntime::ticker() {
    return impl_->ticker;
}
Store& OffscreenRuntime::store() {
    return impl_->store;
}
Lifecycle& OffscreenRuntime::lifecycle() {
    return impl_->lifecycle;
}
RecordingAudio& OffscreenRuntime::audio() {
    return impl_->audio;
}
RecordingHttp& OffscreenRuntime::http() {
    return impl_->http;
}
RecordingBrowser& OffscreenRuntime::browser() {
    return impl_->browser;
}
WebViews& OffscreenRuntime::web() {
    return *impl_->web;
}
ScriptedWebViews* OffscreenRuntime::scriptedWeb() {
    return dynamic_cast<ScriptedWebViews*>(impl_->web.get());
}

LocalNotifier& OffscreenRuntime::notifier() {
    return impl_->notifier;
}

SystemAlert& OffscreenRuntime::alert() {
    return impl_->alert;
}

std::vector<RecordedRequest> OffscreenRuntime::takeRequests() {
    // With the real network the game's requests pass through the tracer and the recorder sees none
    // of them, so they are taken from whichever the game uses.
    return impl_->curl ? impl_->tracer.takeRequests() : impl_->http.takeRequests();
}

size_t OffscreenRuntime::pendingRequests() const {
    return impl_->curl ? impl_->tracer.pendingCount() : impl_->http.waitingCount();
}

void OffscreenRuntime::pollNetwork() {
    // Unlike the ticker's network phase, this does not pump the web views, and the clock stays
    // where it is.
    impl_->gameHttp().poll();
    impl_->notifier.poll();
}
const RuntimeOptions& OffscreenRuntime::options() const {
    return impl_->options;
}
Renderer& OffscreenRuntime::renderer() {
    return *impl_->renderer;
}
uint64_t OffscreenRuntime::framesRun() const {
    return impl_->ticker.frameCount();
}

// A count of 0 or less does nothing. The stop signal is looked at before each frame, so fewer than
// n may run, and the clock has then moved only for those that did.
void OffscreenRuntime::runFrames(int n, double ms) {
    for (int i = 0; i < n; ++i) {
        // A signal to stop ends a long run of frames at once; the caller ends the program.
        if (StopSignals::pending()) return;
        if (impl_->options.realTimePace) impl_->pace(ms);
        // The clock moves before the tick, so the frame already sees its new time. The step is
        // `ms` whatever the frame rate: 3 frames of 1000/24 ms move it by 125 ms, even if the rate
        // is 0 and only idle passes run.
        impl_->clock.advance(ms);
        if (impl_->ticker.frameRate() > 0)
            impl_->ticker.tick();
        else
            impl_->ticker.idle();
    }
}

void OffscreenRuntime::pointerDown(Point p) {
    // While an overlay is shown the web views are not even offered the touch, so a page cannot
    // take what is meant for the overlay. Otherwise they come first, and the stage gets only what
    // they decline. Move and up follow the same rule.
    if (impl_->stage->shownOverlay() || !impl_->web->routeTouch(TouchType::Down, p))
        impl_->stage->pointerDown(p);
}
void OffscreenRuntime::pointerMove(Point p) {
    if (impl_->stage->shownOverlay() || !impl_->web->routeTouch(TouchType::Move, p))
        impl_->stage->pointerMove(p);
}
void OffscreenRuntime::pointerUp(Point p) {
    if (impl_->stage->shownOverlay() || !impl_->web->routeTouch(TouchType::Up, p))
        impl_->stage->pointerUp(p);
}
void OffscreenRuntime::pointerLeave() {
    impl_->stage->pointerLeave();
}

void OffscreenRuntime::resize(int screenWidth, int screenHeight) {
    // Both checks come before any change, so a refused size leaves the runtime as it was.
    if (screenWidth <= 0 || screenHeight <= 0)
        throw std::invalid_argument("a screen size must be positive");
    // Widened because four times a side can pass the int range: 600,000,000 times 4 does. The
    // limit itself is allowed: 2000x500 passes, 2001x500 throws.
    const int64_t w = screenWidth, h = screenHeight;
    if (std::max(w, h) > MAX_SIDE_RATIO * std::min(w, h))
        throw std::invalid_argument(
            "no screen is shaped like that; one side may be at most 4 "
            "times the other");
    Impl& i = *impl_;
    i.options.device.screenWidth = screenWidth;
    i.options.device.screenHeight = screenHeight;
    i.stage->setViewport(screenWidth, screenHeight);
    // The old picture's size is the old visible area's: a new target of the new one.
    i.stage->setTextMetrics(nullptr);
    i.renderer.reset();
    if (i.sdlRenderer) SDL_DestroyRenderer(i.sdlRenderer);
    if (i.surface) SDL_FreeSurface(i.surface);
    // makeSurface may throw before it sets these again; null keeps the destructor from freeing the
    // old ones a second time.
    i.sdlRenderer = nullptr;
    i.surface = nullptr;
    i.makeSurface();
    i.alert.fitVisibleArea();
    // Sent last, so listeners find the viewport, the drawing target and the alert already at the
    // new size.
    i.lifecycle.emit(Lifecycle::Kind::ScreenChanged);
}

bool OffscreenRuntime::screenshot(const std::string& pngPath) {
    // With renderEveryFrame off, no frame has drawn the stage's present state, so it is drawn here
    // before the picture is written.
    impl_->renderer->render(*impl_->stage);
    return impl_->renderer->screenshot(pngPath);
}

}  // namespace rt
