#include "runtime/browser/BrowserRuntime.hpp"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "runtime/browser/CanvasPresenter.hpp"
#include "runtime/browser/DriverClock.hpp"
#include "runtime/browser/FetchHttp.hpp"
#include "runtime/browser/IdbKeyFiles.hpp"
#include "runtime/browser/IframeViews.hpp"
#include "runtime/browser/PageDevice.hpp"
#include "runtime/browser/TabBrowser.hpp"
#include "runtime/browser/WebAudioPlayer.hpp"
#include "runtime/browser/WebStore.hpp"
#include "runtime/net/TracingHttp.hpp"
#include "runtime/offscreen/ControlDriver.hpp"
#include "runtime/offscreen/ControlHost.hpp"
#include "runtime/store/RecordCodec.hpp"
#include "runtime/sys/FixedSchemeProbe.hpp"

namespace rt {

namespace {

constexpr const char* CANVAS = "#canvas";

// clang-format off
EM_JS(void, js_prepare_page, (), { Module.morundaWeb.preparePage(); });
EM_JS(void, js_started, (), {
    if (Module.morundaWeb.started) Module.morundaWeb.started();
});
EM_JS(void, js_page_size, (double* out), {
    const s = Module.morundaWeb.pageSize();
    HEAPF64[out >> 3] = s[0];
    HEAPF64[(out >> 3) + 1] = s[1];
    HEAPF64[(out >> 3) + 2] = s[2];
});
EM_JS(void, js_start_loop, (), { Module.morundaWeb.startLoop(); });
EM_JS(void, js_wake, (), { Module.morundaWeb.wake(); });
EM_JS(char*, js_page_host, (), {
    return Module.morundaWeb.stringOnHeap(String(location.host || ""));
});
// clang-format on

// Push is offered only on iOS; the web takes the other path.
class NoPushNotifier : public RemoteNotifier {
public:
    bool supported() const override { return false; }
    void listen(Handlers) override {}
    void subscribe() override {}
};

struct PagePixels {
    double cssW = 0, cssH = 0, ratio = 1;
    int width() const { return std::max(1, static_cast<int>(std::lround(cssW * ratio))); }
    int height() const { return std::max(1, static_cast<int>(std::lround(cssH * ratio))); }
};

PagePixels pageSize() {
    double s[3] = {0, 0, 1};
    js_page_size(s);
    PagePixels p{s[0], s[1], s[2]};
    if (!(p.cssW > 0) || !(p.cssH > 0)) p = {640, 960, 1};
    if (!(p.ratio > 0) || !std::isfinite(p.ratio)) p.ratio = 1;
    return p;
}

// A pointer event from the page, queued until the frame's input phase.
struct PointerEvent {
    enum class Kind { Down, Move, Up, Leave, Wheel } kind;
    double x = 0, y = 0;  // CSS pixels of the canvas
    double wheel = 0;     // notches, positive towards the player
};

}  // namespace

struct BrowserRuntime::Impl : ControlHost {
    explicit Impl(RuntimeOptions o)
        : options(withDefaultPaths(std::move(o))),
          logger(options.logLevel),
          webStore(files, logger),
          http(logger),
          tracer(http),
          browser(logger),
          web(*stagePtr, logger) {
        js_prepare_page();
        PagePixels page = pageSize();
        device = options.deviceGiven ? options.device : pageDeviceInfo(page.width(), page.height());
        loadAssets();
        audio = std::make_unique<WebAudioPlayer>(
            SoundFolder::list(std::filesystem::path(options.assetDir) / "sounds", logger), logger);
        if (std::string e = IdbKeyFiles::loadError(); !e.empty())
            logger.error("store: the saved files cannot be read (" + e +
                         "); progress lasts for this visit only");
        descriptor = loadAppDescriptor(options.descriptorFile, logger);
        presenter = std::make_unique<CanvasPresenter>(logger, options.fontFile, options.quality);
        presenter->setWebViews(&web);
        platform = std::make_unique<Platform>(
            Platform{logger, clock, ticker, *stagePtr, images, design, webStore, *audio, tracer,
                     browser, schemes, device, life, notifier, descriptor, web});
        resize();
        ticker.setPhase(Ticker::Phase::Input, [this] { takeInput(); });
        ticker.setPhase(Ticker::Phase::Network, [this] {
            tracer.poll();
            web.pump();
        });
        ticker.setPhase(Ticker::Phase::Render, [this] {
            if (resized) resize();
            presenter->render(*stagePtr);
        });
        listenToPage();
    }

    ~Impl() override {
        stagePtr->removeChildren();
        presenter.reset();
    }

    void loadAssets() {
        std::string imagesDir = (std::filesystem::path(options.assetDir) / "images").string();
        if (!images.load(imagesDir, logger))
            throw std::runtime_error("cannot load the images of " + imagesDir);
        if (!design.load(options.designDir, images, logger))
            throw std::runtime_error("the design data in " + options.designDir + " has errors");
        if (options.fontFile.empty())
            options.fontFile = options.assetDir + "/fonts/" + options.fontFamily + ".ttf";
    }

    // The canvas takes the page's device pixels; the stage is fitted to them. The page is the
    // device's screen, as a desktop window is: a page of a new shape (a phone turned) is a new
    // screen, which the game lays out again.
    void resize() {
        resized = false;
        PagePixels page = pageSize();
        pageRatio = page.ratio;
        presenter->resize(page.width(), page.height(), *stagePtr);
        web.setPageScale(page.ratio);
        web.setVisibleArea(stagePtr->visibleArea());
        if (options.deviceGiven) return;
        if (page.width() == device.screenWidth && page.height() == device.screenHeight) return;
        device.screenWidth = page.width();
        device.screenHeight = page.height();
        if (platform) life.emit(Lifecycle::Kind::ScreenChanged);
    }

    // ---- input ----

    void listenToPage() {
        emscripten_set_touchstart_callback(CANVAS, this, false, &Impl::onTouch);
        emscripten_set_touchmove_callback(CANVAS, this, false, &Impl::onTouch);
        emscripten_set_touchend_callback(CANVAS, this, false, &Impl::onTouch);
        emscripten_set_touchcancel_callback(CANVAS, this, false, &Impl::onTouch);
        emscripten_set_mousedown_callback(CANVAS, this, false, &Impl::onMouse);
        emscripten_set_mousemove_callback(CANVAS, this, false, &Impl::onMouse);
        emscripten_set_mouseup_callback(CANVAS, this, false, &Impl::onMouse);
        emscripten_set_mouseleave_callback(CANVAS, this, false, &Impl::onMouse);
        emscripten_set_wheel_callback(CANVAS, this, false, &Impl::onWheel);
    }

    // The first finger drives, as on the phone; other fingers are ignored until it lifts.
    static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* data) {
        auto* self = static_cast<Impl*>(data);
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            if (!t.isChanged) continue;
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART && !self->finger) {
                self->finger = true;
                self->fingerId = t.identifier;
                self->queue({PointerEvent::Kind::Down, double(t.targetX), double(t.targetY)});
                continue;
            }
            if (!self->finger || t.identifier != self->fingerId) continue;
            if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                self->queue({PointerEvent::Kind::Move, double(t.targetX), double(t.targetY)});
            } else if (type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL) {
                self->finger = false;
                self->queue({PointerEvent::Kind::Up, double(t.targetX), double(t.targetY)});
            }
        }
        // Taken: no scrolling, zooming, long-press menu or mouse events made up from it.
        return EM_TRUE;
    }

    static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* data) {
        auto* self = static_cast<Impl*>(data);
        const double x = e->targetX, y = e->targetY;
        switch (type) {
            case EMSCRIPTEN_EVENT_MOUSEDOWN:
                if (e->button != 0 || self->finger) return EM_FALSE;
                self->mousePressed = true;
                self->queue({PointerEvent::Kind::Down, x, y});
                return EM_TRUE;
            case EMSCRIPTEN_EVENT_MOUSEMOVE:
                // Touch semantics: the pointer moves only while it touches.
                if (self->mousePressed) self->queue({PointerEvent::Kind::Move, x, y});
                return EM_FALSE;
            case EMSCRIPTEN_EVENT_MOUSEUP:
                if (e->button != 0 || !self->mousePressed) return EM_FALSE;
                self->mousePressed = false;
                self->queue({PointerEvent::Kind::Up, x, y});
                return EM_TRUE;
            case EMSCRIPTEN_EVENT_MOUSELEAVE:
                self->queue({PointerEvent::Kind::Leave, x, y});
                return EM_FALSE;
            default:
                return EM_FALSE;
        }
    }

    // A notch of a wheel is 100 pixels of page scrolling in Chromium, or 3 lines.
    static EM_BOOL onWheel(int, const EmscriptenWheelEvent* e, void* data) {
        auto* self = static_cast<Impl*>(data);
        double notches = e->deltaY / 100.0;
        if (e->deltaMode == DOM_DELTA_LINE) notches = e->deltaY / 3.0;
        if (e->deltaMode == DOM_DELTA_PAGE) notches = e->deltaY * 3.0;
        if (notches != 0 && std::isfinite(notches))
            self->queue({PointerEvent::Kind::Wheel, double(e->mouse.targetX),
                         double(e->mouse.targetY), notches});
        return EM_TRUE;
    }

    void queue(PointerEvent e) {
        // A page that stopped drawing (a hidden tab) must not pile up moves.
        constexpr size_t MAX_QUEUED = 256;
        if (input.size() >= MAX_QUEUED && e.kind == PointerEvent::Kind::Move) return;
        input.push_back(e);
        js_wake();
    }

    // Wheels and touchpads scroll what lies under the mouse; a notch moves this far.
    static constexpr double WHEEL_STEP_UNITS = 90.0;

    void takeInput() {
        pending.swap(input);
        input.clear();
        for (const PointerEvent& e : pending) {
            Point p = stagePtr->windowToStage({e.x * pageRatio, e.y * pageRatio});
            switch (e.kind) {
                case PointerEvent::Kind::Down:
                    stagePtr->pointerDown(p);
                    break;
                case PointerEvent::Kind::Move:
                    stagePtr->pointerMove(p);
                    break;
                case PointerEvent::Kind::Up:
                    stagePtr->pointerUp(p);
                    break;
                case PointerEvent::Kind::Leave:
                    stagePtr->pointerLeave();
                    break;
                case PointerEvent::Kind::Wheel:
                    stagePtr->pointerWheel(p, e.wheel * WHEEL_STEP_UNITS);
                    break;
            }
        }
        pending.clear();
    }

    // ---- life-cycle and frames ----

    void setActive(bool on) {
        // An ended game hears nothing more of the page (its last save stands).
        if (on == active || ending || life.exitRequested()) return;
        active = on;
        life.emit(on ? Lifecycle::Kind::Activate : Lifecycle::Kind::Deactivate);
        // The page may have changed its size while it was away.
        if (on) resized = true;
    }

    // One turn of the page's loop (morunda-web.js): a frame when one is due, else what waits
    // between frames. Returns how long the page may leave the game alone (ms; below 0 when it
    // has ended): until the next frame or timer, or a moment while answers are awaited.
    double step() {
        if (ending) return -1;
        double now = clock.monotonicMs();
        if (ticker.takeFrameIfDue(now)) {
            ticker.tick();
            const size_t slot = framesTimed++ % frameTimes.size();
            frameTimes[slot] = static_cast<float>(clock.monotonicMs() - now);
            showTimes[slot] = static_cast<float>(presenter->lastShowMs());
        } else if (!input.empty() || tracer.pendingCount() > 0 || web.hasEvents() ||
                   ticker.msUntilNextTimer(now) <= 0) {
            // Between frames only what waits: the page's frames come more often than ours.
            ticker.idle();
        }
        if (life.exitRequested()) end();
        if (ending) return -1;
        now = clock.monotonicMs();
        double wait = std::min(ticker.msUntilNextFrame(now), ticker.msUntilNextTimer(now));
        if (!input.empty() || tracer.pendingCount() > 0 || web.hasEvents())
            wait = std::min(wait, BUSY_WAKE_MS);
        return std::clamp(wait, 0.0, MAX_SLEEP_MS);
    }

    // While answers are awaited the page looks in this often; it never sleeps longer than
    // MAX_SLEEP_MS, whatever it waits for (the page also wakes it at once for input, answers
    // and its visibility).
    static constexpr double BUSY_WAKE_MS = 20;
    static constexpr double MAX_SLEEP_MS = 1000;

    void end() {
        if (ending) return;
        ending = true;
        if (ended) ended();
    }

    // ---- the driver ----

    Stage& stage() override { return *stagePtr; }
    Lifecycle& lifecycle() override { return life; }
    Store& store() override { return webStore; }
    Log& log() override { return logger; }

    void runFrames(int n, double ms) override {
        for (int i = 0; i < n; ++i) {
            clock.advance(ms);
            if (ticker.frameRate() > 0)
                ticker.tick();
            else
                ticker.idle();
            if (life.exitRequested()) {
                end();
                return;
            }
        }
    }
    uint64_t framesRun() const override { return ticker.frameCount(); }
    void resize(int, int) override {
        throw std::invalid_argument("the page's size is the browser's: resize the page instead");
    }
    void pointerDown(Point p) override { stagePtr->pointerDown(p); }
    void pointerMove(Point p) override { stagePtr->pointerMove(p); }
    void pointerUp(Point p) override { stagePtr->pointerUp(p); }
    void pointerLeave() override { stagePtr->pointerLeave(); }
    double wallMs() const override { return clock.wallMs(); }
    void setWallMs(double ms) override { clock.setWall(ms); }
    void addWallMs(double ms) override { clock.addWall(ms); }
    std::vector<AudioEvent> takeSoundEvents() override { return audio->takeEvents(); }
    std::vector<std::string> takeBrowserUrls() override { return browser.takeUrls(); }
    std::vector<RecordedRequest> takeRequests() override { return tracer.takeRequests(); }
    // The page waited already (morunda-web.js): the page cannot block.
    size_t settleNetwork(double) override {
        tracer.poll();
        return tracer.pendingCount();
    }
    // morunda-web.js answers "exit" once the writes have lasted.
    bool waitForSaves() override { return true; }
    bool screenshot(const std::string& pngPath) override {
        presenter->render(*stagePtr);
        return presenter->screenshot(pngPath);
    }
    Record::Entries savedRecord(const std::string& name) override {
        if (!webStore.waitIdleFor({})) throw std::runtime_error("the store is still writing");
        auto bytes = files.read(WebStore::mainKey(name));
        if (!bytes) return {};
        auto decoded = RecordCodec::decode(*bytes);
        if (!decoded.ok())
            throw std::runtime_error("the saved record is damaged: " + decoded.error);
        return std::move(decoded.entries);
    }

    RuntimeOptions options;
    Log logger;
    DriverClock clock;
    std::shared_ptr<Stage> stagePtr = std::make_shared<Stage>();
    Ticker ticker{clock, *stagePtr};
    ImageLibrary images;
    DesignLibrary design;
    DeviceInfo device;
    IdbKeyFiles files;
    WebStore webStore;
    std::unique_ptr<WebAudioPlayer> audio;
    FetchHttp http;
    TracingHttp tracer;
    TabBrowser browser;
    FixedSchemeProbe schemes;
    NoPushNotifier notifier;
    std::string descriptor;
    IframeViews web;
    Lifecycle life;
    std::unique_ptr<CanvasPresenter> presenter;
    std::unique_ptr<Platform> platform;
    std::vector<PointerEvent> input;
    std::vector<PointerEvent> pending;
    double pageRatio = 1;
    bool finger = false;
    int fingerId = -1;
    bool mousePressed = false;
    bool active = true;
    bool resized = false;
    bool ending = false;
    std::function<void()> ended;
    std::unique_ptr<ControlDriver> driver;
    // The main thread's time of the page's last frames (ms), for the benchmark.
    std::array<float, 16384> frameTimes{};
    // Of which showing the changed regions on the page took (ms).
    std::array<float, 16384> showTimes{};
    uint32_t framesTimed = 0;
};

namespace {
BrowserRuntime::Impl* thePage = nullptr;
}

BrowserRuntime::BrowserRuntime(RuntimeOptions options)
    : impl_(std::make_unique<Impl>(std::move(options))) {
    thePage = impl_.get();
}

BrowserRuntime::~BrowserRuntime() {
    if (thePage == impl_.get()) thePage = nullptr;
}

std::string BrowserRuntime::pageHost() {
    char* host = js_page_host();
    std::string out = host ? host : "";
    std::free(host);
    return out;
}

Platform& BrowserRuntime::platform() {
    return *impl_->platform;
}

void BrowserRuntime::setControlTarget(const ControlTarget* target) {
    impl_->driver = target ? std::make_unique<ControlDriver>(*impl_, *target) : nullptr;
}

void BrowserRuntime::start(std::function<void()> ended) {
    impl_->ended = std::move(ended);
    js_started();
    // The browser's animation frames, asked for only when a frame of ours is near.
    js_start_loop();
}

}  // namespace rt

// ---- what morunda-web.js calls ----

extern "C" {

EMSCRIPTEN_KEEPALIVE double morunda_step() {
    return rt::thePage ? rt::thePage->step() : -1;
}

EMSCRIPTEN_KEEPALIVE void morunda_visibility(int visible) {
    if (rt::thePage) rt::thePage->setActive(visible != 0);
    rt::js_wake();
}

EMSCRIPTEN_KEEPALIVE void morunda_resized() {
    if (rt::thePage) rt::thePage->resized = true;
}

EMSCRIPTEN_KEEPALIVE void morunda_store_written(char* error) {
    if (rt::thePage) rt::thePage->files.written(error);
    std::free(error);
}

EMSCRIPTEN_KEEPALIVE void morunda_http_done(double id, int status, char* body, char* error) {
    if (rt::thePage)
        rt::thePage->http.finished(static_cast<rt::HttpRequestId>(id), status, body, error);
    rt::js_wake();
    std::free(body);
    std::free(error);
}

EMSCRIPTEN_KEEPALIVE int morunda_pending_requests() {
    return rt::thePage ? static_cast<int>(rt::thePage->tracer.pendingCount()) : 0;
}

// kind 0: loaded (text: location, title), 1: failed (text: why), 2: went elsewhere by itself.
EMSCRIPTEN_KEEPALIVE void morunda_view_event(int id, int kind, char* text, char* title) {
    if (rt::thePage) {
        rt::IframeViews& web = rt::thePage->web;
        if (kind == 0) web.loaded(id, text, title);
        if (kind == 1) web.failed(id, text);
        if (kind == 2) web.wentTo(id, text);
    }
    rt::js_wake();
    std::free(text);
    std::free(title);
}

EMSCRIPTEN_KEEPALIVE int morunda_view_link(int id, char* location) {
    int go = rt::thePage && rt::thePage->web.linkTouched(id, location) ? 1 : 0;
    std::free(location);
    return go;
}

// A point of the stage in the page's CSS pixels, for tests that touch the page itself.
EMSCRIPTEN_KEEPALIVE void morunda_stage_to_page(double x, double y, double* out) {
    if (!rt::thePage) return;
    rt::Point p = rt::thePage->stage().stageToWindow({x, y});
    out[0] = p.x / rt::thePage->pageRatio;
    out[1] = p.y / rt::thePage->pageRatio;
}

// The ring of frame times (ms a frame of the main thread's time) and how many were written.
EMSCRIPTEN_KEEPALIVE const float* morunda_frame_times() {
    return rt::thePage ? rt::thePage->frameTimes.data() : nullptr;
}
EMSCRIPTEN_KEEPALIVE const float* morunda_show_times() {
    return rt::thePage ? rt::thePage->showTimes.data() : nullptr;
}
EMSCRIPTEN_KEEPALIVE uint32_t morunda_frames_timed() {
    return rt::thePage ? rt::thePage->framesTimed : 0;
}

// One command in, its answer out (the caller frees it).
EMSCRIPTEN_KEEPALIVE char* morunda_control(const char* line) {
    std::string answer = R"({"ok":false,"error":"the game has not started"})";
    if (rt::thePage && rt::thePage->driver) answer = rt::thePage->driver->handleLine(line);
    char* out = static_cast<char*>(std::malloc(answer.size() + 1));
    if (out) std::memcpy(out, answer.c_str(), answer.size() + 1);
    return out;
}

}  // extern "C"
