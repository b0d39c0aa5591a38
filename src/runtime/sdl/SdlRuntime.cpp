#include "runtime/sdl/SdlRuntime.hpp"

#include <SDL.h>
#include <SDL2/SDL_image.h>
#include <malloc.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <stdexcept>
#include <string_view>

#include "runtime/StopSignals.hpp"
#include "runtime/audio/SdlAudio.hpp"
#include "runtime/gfx/SdlRenderer.hpp"
#include "runtime/gfx/SoftwareRenderer.hpp"
#include "runtime/net/CurlHttp.hpp"
#include "runtime/notify/LocalNotifier.hpp"
#include "runtime/notify/SystemAlert.hpp"
#include "runtime/sdl/FrameStats.hpp"
#include "runtime/sdl/RendererChoice.hpp"
#include "runtime/sdl/X11Output.hpp"
#include "runtime/store/FileStore.hpp"
#include "runtime/store/SaveDir.hpp"
#include "runtime/sys/DesktopDevice.hpp"
#include "runtime/sys/DeviceFacts.hpp"
#include "runtime/sys/DisplayLoss.hpp"
#include "runtime/sys/FontLookup.hpp"
#include "runtime/sys/GioSchemeProbe.hpp"
#include "runtime/sys/SdlBrowser.hpp"

namespace rt {

namespace {

struct SdlSession {
    SdlSession() {
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");  // a finger arrives as the mouse
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        // SDL grabs the pointer on every button press (a round trip to the X server, with its
        // allocations); the press's own implicit grab already keeps a drag leaving the window.
        SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
        // With no display SDL would try each video driver, and Wayland's would first complain
        // on stderr of XDG_RUNTIME_DIR: the one line that says why is ours.
        if (!SDL_getenv("SDL_VIDEODRIVER") && !hasDisplay()) throw std::runtime_error(NO_DISPLAY);
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
            std::string error = SDL_GetError();
            if (!hasDisplay()) throw std::runtime_error(NO_DISPLAY);
            throw std::runtime_error("SDL cannot start: " + error);
        }
        // Without a display SDL falls back to drivers that show nothing; a window nobody can
        // see would spin at full speed. Only an explicit SDL_VIDEODRIVER may ask for them.
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!SDL_getenv("SDL_VIDEODRIVER") && driver && isInvisibleDriver(driver)) {
            SDL_Quit();
            throw std::runtime_error(NO_DISPLAY);
        }
    }

    static constexpr const char* NO_DISPLAY = "no display: set DISPLAY or use --offscreen";

    static bool hasDisplay() {
        for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY"})
            if (const char* v = SDL_getenv(var); v && *v) return true;
        return false;
    }

    static bool isInvisibleDriver(std::string_view driver) {
        return driver == "offscreen" || driver == "dummy";
    }
    ~SdlSession() { SDL_Quit(); }
};

// Large blocks (textures, stretched art, glyph pages, decoded images) are mapped on their own
// and go back to the system when freed. glibc would raise its threshold after the first such
// block was freed and keep the later ones in its heap, resident for the rest of the run once
// they are freed (a fever's pictures and numbers). Set before anything is allocated.
struct LargeBlocksMapped {
    static constexpr int THRESHOLD = 256 * 1024;
    LargeBlocksMapped() {
#ifdef __GLIBC__
        mallopt(M_MMAP_THRESHOLD, THRESHOLD);
#endif
    }
};

// The usable desktop in pixels, {0, 0} when SDL cannot tell.
PixelSize usableDesktop() {
    SDL_Rect r{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &r) == 0 && r.w > 0 && r.h > 0) return {r.w, r.h};
    return {0, 0};
}

}  // namespace

struct SdlRuntime::Impl {
    explicit Impl(RuntimeOptions o)
        : options(withDefaultPaths(std::move(o))),
          log(options.logLevel),
          startFiles(std::async(std::launch::async, [this] {
              StartFiles files = readStartFiles();
              // SDL keeps what it made for this thread (its error text) until told.
              SDL_TLSCleanup();
              return files;
          })) {
        // The window is the device's screen: an emulated device's shape, or a 2:3 window.
        PixelSize desk = usableDesktop();
        device = options.deviceGiven ? options.device : desktopDeviceInfo(desk);
        PixelSize win = emulatedWindowSize({device.screenWidth, device.screenHeight}, desk);
        window = SDL_CreateWindow(options.windowTitle.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, win.width, win.height,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window)
            throw std::runtime_error(std::string("cannot open the window: ") + SDL_GetError());
        // A launched window smaller than that (a small desktop) may stay as small.
        SDL_SetWindowMinimumSize(window, std::min(SdlRenderer::MIN_WINDOW_WIDTH, win.width),
                                 std::min(SdlRenderer::MIN_WINDOW_HEIGHT, win.height));
        sdlRenderer = createWindowRenderer(window, options.renderer, log);
        if (!sdlRenderer) throw std::runtime_error(std::string("no renderer: ") + SDL_GetError());
        useCanvasIfSoftware();

        StartFiles files = startFiles.get();
        if (!files.error.empty()) throw std::runtime_error(files.error);
        options.fontFile = files.fontFile;
        setWindowIcon(files.icon.get(), files.iconError);

        store = std::make_unique<FileStore>(
            options.saveDir.empty() ? defaultSaveDir() : options.saveDir, log);
        audio = std::make_unique<SdlAudio>(std::filesystem::path(options.assetDir) / "sounds", log);
        http = std::make_unique<CurlHttp>(log);
        browser = std::make_unique<SdlBrowser>(log);
        schemes = std::make_unique<GioSchemeProbe>(log);
        notifier = std::make_unique<LocalNotifier>(
            log, options.saveDir.empty() ? defaultSaveDir() : options.saveDir,
            LocalNotifier::askWithAlert(alert, options.windowTitle, device.language));
        descriptor = loadAppDescriptor(options.descriptorFile, log);
        renderer = std::make_unique<SdlRenderer>(sdlRenderer, log, options.fontFile);
        if (canvas) renderer->setCanvas(canvas, window);
        if (canvas) windowOutput = X11Output::create(window, log);
        if (windowOutput) renderer->setWindowOutput(windowOutput.get());
        dropRawPointerEvents(window);
        xConnection = x11ConnectionFd(window);
        renderer->setQuality(options.quality);
        web = options.webViews ? options.webViews(log) : std::make_unique<NoWebViews>();
        renderer->setWebViews(web.get());
        stage->setTextMetrics(renderer.get());
        platform = std::make_unique<Platform>(
            Platform{log, clock, ticker, *stage, images, design, *store, *audio, *http, *browser,
                     *schemes, device, lifecycle, *notifier, descriptor, *web});
        lifecycle.keepAwakeHook = [](bool on) {
            on ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
        };
        updateViewport();
        ticker.setPhase(Ticker::Phase::Input, [this] { pumpEvents(); });
        ticker.setPhase(Ticker::Phase::Network, [this] {
            http->poll();
            notifier->poll();
            // Between frames the engine is pumped only while it has work; idle, it waits for
            // the next frame's pump (a pump looks at each of its many sources).
            if (!betweenFrames || webWorked) webWorked = web->pump();
        });
        ticker.setPhase(Ticker::Phase::Render, [this] {
            renderer->render(*stage);
            if (!firstFrameShown) web->firstFrameShown();
            firstFrameShown = true;
            // GTK puts its own handler of a lost display in place once the engine starts.
            DisplayLoss::watch(log);
        });
    }

    ~Impl() {
        // What the game put on the stage goes first, while the services it unhooks from live.
        stage->removeChildren();
        if (canvasWarm.valid()) canvasWarm.wait();
        if (store) store->waitIdle();
        stage->setTextMetrics(nullptr);
        renderer.reset();
        windowOutput.reset();
        web.reset();
        if (sdlRenderer) SDL_DestroyRenderer(sdlRenderer);
        if (canvas) SDL_FreeSurface(canvas);
        if (window) SDL_DestroyWindow(window);
    }

    // On the software renderer the game is drawn into a canvas of our own, whose changed
    // regions are copied into the window (see RegionPresenter.hpp): the renderer can then be
    // handed the pixels to blend in place. The canvas holds the largest frame a window of up
    // to 4:1 either way has; only the part frames use is ever touched (its memory untouched
    // stays unmapped). A larger frame is drawn into a texture instead.
    void useCanvasIfSoftware() {
        if (!isSoftwareRenderer(sdlRenderer)) return;
        constexpr int CANVAS_W = 3840, CANVAS_H = 2560;
        canvasPixels.reset(static_cast<uint32_t*>(
            std::calloc(static_cast<size_t>(CANVAS_W) * CANVAS_H, sizeof(uint32_t))));
        if (canvasPixels)
            canvas = SDL_CreateRGBSurfaceWithFormatFrom(canvasPixels.get(), CANVAS_W, CANVAS_H, 32,
                                                        CANVAS_W * 4, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* onCanvas = canvas ? SDL_CreateSoftwareRenderer(canvas) : nullptr;
        if (!onCanvas) {
            log.warn(std::string("render: no canvas, drawing into the window: ") + SDL_GetError());
            if (canvas) SDL_FreeSurface(canvas);
            canvas = nullptr;
            canvasPixels.reset();
            return;
        }
        SDL_DestroyRenderer(sdlRenderer);
        sdlRenderer = onCanvas;
        PixelSize out = outputSize();
        const auto rows = static_cast<size_t>(std::clamp(out.height, 0, canvas->h));
        const auto bytes = static_cast<size_t>(std::clamp(out.width, 0, canvas->w)) * 4;
        auto* pixels = static_cast<uint8_t*>(canvas->pixels);
        const auto pitch = static_cast<size_t>(canvas->pitch);
        canvasWarm = std::async(std::launch::async, [pixels, pitch, rows, bytes] {
            warmRows(pixels, pitch, rows, bytes);
        });
    }

    // The first frame writes to fresh memory in every row of the window's part of the canvas,
    // a page fault or two a row: the pages are made here meanwhile, on a thread of their own,
    // without a byte changed (drawing may start at the same time).
    static void warmRows(uint8_t* pixels, size_t pitch, size_t rows, size_t bytes) {
        const long page = sysconf(_SC_PAGESIZE);
        if (page <= 0) return;
        const auto mask = ~static_cast<uintptr_t>(page - 1);
        for (size_t y = 0; y < rows; ++y) {
            const auto row = reinterpret_cast<uintptr_t>(pixels + y * pitch);
            const uintptr_t from = row & mask;
            const uintptr_t to = (row + bytes + static_cast<uintptr_t>(page) - 1) & mask;
            // Older kernels lack it: the first frame then makes its pages itself.
            if (madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE) != 0) return;
        }
    }

    // The window's size in pixels, what the stage is fitted to.
    PixelSize outputSize() {
        int w = 0, h = 0;
        if (canvas)
            SDL_GetWindowSizeInPixels(window, &w, &h);
        else
            SDL_GetRendererOutputSize(sdlRenderer, &w, &h);
        return {w, h};
    }

    void updateViewport() {
        PixelSize out = outputSize();
        stage->setViewport(out.width, out.height);
        alert.fitVisibleArea();
    }

    // The window is the device's screen: a new size is a new screen, which the game lays out
    // again as if launched at that shape.
    void resized() {
        updateViewport();
        PixelSize out = outputSize();
        if (out.width <= 0 || out.height <= 0) return;
        // An emulated device's window is its screen scaled down: the same shape to a pixel
        // keeps the device's own size.
        const double sameShapeWidth =
            double(out.height) * device.screenWidth / std::max(1, device.screenHeight);
        if (std::abs(sameShapeWidth - out.width) <= 1) return;
        device.screenWidth = out.width;
        device.screenHeight = out.height;
        lifecycle.emit(Lifecycle::Kind::ScreenChanged);
    }

    // Window coordinates to output pixels (they differ on high-density displays).
    Point toStage(int x, int y) {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        PixelSize out = outputSize();
        int ow = out.width, oh = out.height;
        return stage->windowToStage({x * static_cast<double>(ow) / std::max(1, ww),
                                     y * static_cast<double>(oh) / std::max(1, wh)});
    }

    void setActive(bool on) {
        if (on == active) return;
        active = on;
        lifecycle.emit(on ? Lifecycle::Kind::Activate : Lifecycle::Kind::Deactivate);
    }

    void pumpEvents() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle(e);
        if (raiseRequests && raiseRequests() > 0) raiseWindow();
    }

    void raiseWindow() {
        if (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window);
        SDL_ShowWindow(window);
        SDL_RaiseWindow(window);
        log.info("window: brought to the front, as another copy of the game asked");
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT:
                quitFor("the window was closed");
                break;
            case SDL_APP_TERMINATING:
                quitFor("the system ends the app");
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                setActive(false);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                setActive(true);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button != SDL_BUTTON_LEFT) break;
                pressed = true;
                pointer(TouchType::Down, toStage(e.button.x, e.button.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button != SDL_BUTTON_LEFT || !pressed) break;
                pressed = false;
                pointer(TouchType::Up, toStage(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                // Touch semantics: the pointer moves only while it touches.
                if (pressed) pointer(TouchType::Move, toStage(e.motion.x, e.motion.y));
                break;
            case SDL_WINDOWEVENT:
                handleWindow(e.window);
                break;
            case SDL_KEYDOWN:
                handleKey(e.key);
                break;
            case SDL_MOUSEWHEEL:
                handleWheel(e.wheel);
                break;
            default:
                break;
        }
    }

    // The desktop's own keys: F11 and Alt+Enter toggle fullscreen, Ctrl+Q quits as closing
    // the window does (the game saves on the way out).
    void handleKey(const SDL_KeyboardEvent& k) {
        if (k.repeat) return;
        const SDL_Keycode key = k.keysym.sym;
        const bool alt = (k.keysym.mod & KMOD_ALT) != 0;
        const bool ctrl = (k.keysym.mod & KMOD_CTRL) != 0;
        if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER)))
            toggleFullscreen();
        else if (ctrl && key == SDLK_q)
            quitFor("Ctrl+Q");
        // A system alert's keys: Escape for its left button, Return for its default one.
        else if (key == SDLK_ESCAPE)
            alert.press(0);
        else if (key == SDLK_RETURN || key == SDLK_KP_ENTER)
            alert.press(1);
    }

    void quitFor(const char* reason) {
        if (!quit) quitReason = reason;
        quit = true;
    }

    void toggleFullscreen() {
        const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            log.warn(std::string("window: cannot change fullscreen: ") + SDL_GetError());
    }

    // Wheels and touchpads scroll what lies under the mouse; a notch moves this far.
    static constexpr double WHEEL_STEP_UNITS = 90.0;

    void handleWheel(const SDL_MouseWheelEvent& w) {
        // Touchpads send fractions of a notch; "natural" scrolling comes flipped.
        double notches = w.preciseY;
        if (w.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        if (notches == 0.0) return;
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        // Wheel up (away from the player) shows what lies above.
        stage->pointerWheel(toStage(x, y), -notches * WHEEL_STEP_UNITS);
    }

    void setWindowIcon(SDL_Surface* icon, const std::string& error) {
        if (!icon) {
            log.warn("window: no icon at " + options.windowIcon + ": " + error);
            return;
        }
        SDL_SetWindowIcon(window, icon);
    }

    // The music may rest while the player works in another window.
    void holdMusicUnfocused(bool held) {
        if (options.pauseMusicUnfocused && audio) audio->holdMusic(held);
    }

    // A shown web view takes the touches inside it, as a native view over the app would;
    // a system alert over them all takes every touch.
    void pointer(TouchType type, Point p) {
        if (!stage->shownOverlay() && web->routeTouch(type, p)) return;
        if (type == TouchType::Down) stage->pointerDown(p);
        if (type == TouchType::Move) stage->pointerMove(p);
        if (type == TouchType::Up) stage->pointerUp(p);
    }

    void handleWindow(const SDL_WindowEvent& w) {
        switch (w.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                resized();
                break;
            // The window lost its pixels: an unchanged picture is presented again.
            case SDL_WINDOWEVENT_EXPOSED:
                renderer->invalidate();
                break;
            case SDL_WINDOWEVENT_LEAVE:
                stage->pointerLeave();
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                setActive(false);
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
                setActive(true);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                holdMusicUnfocused(true);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                holdMusicUnfocused(false);
                break;
            default:
                break;
        }
    }

    // Between frames the loop sleeps until the next frame or timer is due (input wakes it at
    // once). While answers are awaited or the web engine has work, and with no frames at all,
    // it wakes at least this often to hand them on; each wake costs an event pump and an
    // engine pump, so a game at rest wakes once a frame.
    static constexpr double BUSY_WAKE_MS = 20;

    void step() {
        double now = clock.monotonicMs();
        if (ticker.takeFrameIfDue(now)) {
            frameStats.frameStarted();
            ticker.tick();
            return;
        }
        // Whole milliseconds rounded up: a wake a fraction early would loop, pumping, until the
        // frame is due. What woke the loop is taken at once, unless the frame is due by then:
        // its own pumps take it.
        double wait = std::min(ticker.msUntilNextFrame(now), ticker.msUntilNextTimer(now));
        if (webWorked || http->pendingCount() > 0 || ticker.frameRate() <= 0)
            wait = std::min(wait, BUSY_WAKE_MS);
        if (wait > 0) waitForInput(static_cast<int>(std::ceil(wait)));
        if (ticker.msUntilNextFrame(clock.monotonicMs()) > 0) {
            betweenFrames = true;
            ticker.idle();
            betweenFrames = false;
        }
    }

    // Sleeps until input comes or `ms` have passed (see x11ConnectionFd). A signal (SIGTERM)
    // ends the wait too, and SDL's pump turns it into its quit event.
    void waitForInput(int ms) {
        if (xConnection < 0) {
            SDL_WaitEventTimeout(nullptr, ms);
            return;
        }
        SDL_PumpEvents();
        if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
        pollfd input{xConnection, POLLIN, 0};
        poll(&input, 1, ms);
    }

    // What the game's start reads from disk, read on a thread of its own while SDL starts and
    // the window opens (which need none of it): the images' manifest, the design data, the
    // desktop files GIO answers the game's first URL-scheme questions from, the font's file,
    // looked up through fontconfig, and the window's icon. An error says why the game cannot
    // start.
    struct FreeSurface {
        void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    };
    struct StartFiles {
        std::string error;
        std::string fontFile;
        std::unique_ptr<SDL_Surface, FreeSurface> icon;
        std::string iconError;
    };

    StartFiles readStartFiles() {
        StartFiles files;
        files.icon.reset(IMG_Load(options.windowIcon.c_str()));
        if (!files.icon) files.iconError = IMG_GetError();
        std::string imagesDir = (std::filesystem::path(options.assetDir) / "images").string();
        log.debug("assets: images from " + imagesDir + ", design from " + options.designDir);
        if (!images.load(imagesDir, log)) {
            files.error = "cannot load the images of " + imagesDir;
            return files;
        }
        if (!design.load(options.designDir, images, log)) {
            files.error = "the design data in " + options.designDir + " has errors";
            return files;
        }
        GioSchemeProbe::warmUp();
        files.fontFile =
            options.fontFile.empty()
                ? FontLookup::find(options.fontFamily, SdlRenderer::defaultFontFile(), log)
                : options.fontFile;
        return files;
    }

    LargeBlocksMapped largeBlocks;
    RuntimeOptions options;
    Log log;
    ImageLibrary images;
    DesignLibrary design;
    std::future<StartFiles> startFiles;
    SdlSession sdl;
    SystemClock clock;
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    Ticker ticker{clock, *stage};
    DeviceInfo device;
    std::unique_ptr<FileStore> store;
    std::unique_ptr<SdlAudio> audio;
    std::unique_ptr<CurlHttp> http;
    std::unique_ptr<SdlBrowser> browser;
    std::unique_ptr<GioSchemeProbe> schemes;
    SystemAlert alert{*stage};
    std::unique_ptr<LocalNotifier> notifier;
    std::string descriptor;
    std::unique_ptr<WebViews> web;
    bool firstFrameShown = false;
    bool betweenFrames = false;
    bool webWorked = true;
    Lifecycle lifecycle;
    std::unique_ptr<Platform> platform;
    SDL_Window* window = nullptr;
    SDL_Renderer* sdlRenderer = nullptr;
    struct FreeWith {
        void operator()(uint32_t* p) const { std::free(p); }
    };
    std::unique_ptr<uint32_t, FreeWith> canvasPixels;
    SDL_Surface* canvas = nullptr;
    // Waited for before the canvas goes.
    std::future<void> canvasWarm;
    std::unique_ptr<SdlRenderer> renderer;
    std::unique_ptr<X11Output> windowOutput;  // null: SDL's window surface
    FrameStats frameStats{options.frameStatsFile, log};
    int xConnection = -1;  // the X server's, where the window is on X11
    bool pressed = false;
    bool active = true;
    bool quit = false;
    const char* quitReason = "";
    std::function<int()> raiseRequests;
};

SdlRuntime::SdlRuntime(RuntimeOptions options)
    : impl_(std::make_unique<Impl>(std::move(options))) {}
SdlRuntime::~SdlRuntime() = default;

Platform& SdlRuntime::platform() {
    return *impl_->platform;
}

int SdlRuntime::run() {
    while (!impl_->quit && !impl_->lifecycle.exitRequested() && !StopSignals::pending())
        impl_->step();
    if (int signal = StopSignals::pending(); signal && !impl_->quit)
        impl_->log.info(std::string("exiting: signal ") + StopSignals::name(signal));
    else
        impl_->log.info(std::string("exiting: ") +
                        (impl_->quit ? impl_->quitReason : "the game asked to end"));
    impl_->lifecycle.emit(Lifecycle::Kind::Exiting);
    if (!impl_->store->waitIdleFor(LAST_SAVE_BOUND))
        impl_->log.error("store: the last save did not finish in time");
    return 0;
}

void SdlRuntime::setRaiseRequests(std::function<int()> requests) {
    impl_->raiseRequests = std::move(requests);
}

void SdlRuntime::runOneFrame() {
    uint64_t start = impl_->ticker.frameCount();
    while (impl_->ticker.frameCount() == start && !impl_->quit && !StopSignals::pending())
        impl_->step();
}

}  // namespace rt
