// One WebKitGTK view per web view of the game: its window, loads, pixels, touches and the
// engine's signal handlers. The file runs past 600 lines because every handler reaches the same
// private state of the view (its load generation, pending events, the touch that may open the
// browser); what stands apart lives beside it (GtkViewGuard: the dialogs and windows a page may
// not open; GtkWebEngine: the context, the processes and their end).
#include "runtime/web/GtkWebViews.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/net/WebAddress.hpp"
#include "runtime/web/GtkViewGuard.hpp"
#include "runtime/web/GtkWebEngine.hpp"
#include "runtime/web/MainLoopPump.hpp"

namespace rt {

namespace {

using Steady = std::chrono::steady_clock;

double msSince(Steady::time_point start) {
    return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

// An address as a log line shows it: scheme, host and path, nothing that may carry a secret.
std::string forLog(const char* uri) {
    return addressForLog(uri ? uri : "");
}

bool webScheme(const std::string& uri) {
    for (const char* scheme : {"http:", "https:", "about:", "data:", "blob:"}) {
        if (g_ascii_strncasecmp(uri.c_str(), scheme, strlen(scheme)) == 0) return true;
    }
    return false;
}

// A page a few pixels too tall would otherwise repaint its scrollbar for ever.
constexpr const char* NO_SCROLLBARS = "::-webkit-scrollbar{display:none}";

}  // namespace

class GtkWebView : public WebView, public std::enable_shared_from_this<GtkWebView> {
public:
    GtkWebView(const WebLogSink& log, double loadBoundS)
        : log_(log), guard_(log_), loadBoundS_(loadBoundS) {}
    ~GtkWebView() override { destroyEngineView(); }

    void setViewport(std::optional<Rect> viewport) override {
        viewport_ = viewport;
        applySize();
        applyShown();
    }
    std::optional<Rect> viewport() const override { return viewport_; }

    bool loadURL(const std::string& url) override {
        // The program's side has checked the address already.
        if (engineFailed_) return false;
        ++generation_;
        wanted_ = url;
        loading_ = true;
        if (view_) startLoad();
        return true;
    }

    void stop() override {
        wanted_.clear();
        if (!loading_) return;
        loading_ = false;
        ++generation_;
        if (!view_) return;
        MainLoopPump::engineCalled();
        webkit_web_view_stop_loading(view_);
    }

    std::string location() const override { return location_; }
    std::string title() const override { return title_; }

    const WebPixels* pixels() const override {
        if (!viewport_ || viewport_->empty() || pixels_.data == nullptr) return nullptr;
        return &pixels_;
    }

    void touch(TouchType type, Point p) override {
        if (!view_) return;
        GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(view_));
        if (!window) return;
        MainLoopPump::engineCalled();
        if (type == TouchType::Down || type == TouchType::Move)
            sendMotion(window, p, type == TouchType::Move);
        if (type == TouchType::Down) sendButton(window, p, GDK_BUTTON_PRESS);
        if (type == TouchType::Up) sendButton(window, p, GDK_BUTTON_RELEASE);
        guard_.touched(type);
    }

    // The engine side, driven by GtkWebViews.

    bool hasViewObject() const { return view_ != nullptr; }
    bool hasWindow() const { return window_ != nullptr; }

    // The view object; `related` is the engine's anchor, whose web process it shares.
    void makeViewObject(WebKitSettings* settings, WebKitWebView* related) {
        MainLoopPump::engineCalled();
        WebKitUserContentManager* content = webkit_user_content_manager_new();
        WebKitUserStyleSheet* sheet =
            webkit_user_style_sheet_new(NO_SCROLLBARS, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                        WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
        webkit_user_content_manager_add_style_sheet(content, sheet);
        webkit_user_style_sheet_unref(sheet);
        // A related view takes its context from the other one, and may not name it.
        view_ =
            WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related, "settings",
                                         settings, "user-content-manager", content, nullptr));
        g_object_unref(content);
        guard_.attach(view_);
    }

    // Its window and its load: the first one starts the engine's processes.
    void makeWindow() {
        MainLoopPump::engineCalled();
        window_ = gtk_offscreen_window_new();
        gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
        g_signal_connect(window_, "damage-event", G_CALLBACK(onDamage), this);
        g_signal_connect(view_, "load-changed", G_CALLBACK(onLoadChanged), this);
        g_signal_connect(view_, "load-failed", G_CALLBACK(onLoadFailed), this);
        g_signal_connect(view_, "decide-policy", G_CALLBACK(onDecidePolicy), this);
        g_signal_connect(view_, "notify::uri", G_CALLBACK(onUri), this);
        g_signal_connect(view_, "web-process-terminated", G_CALLBACK(onProcessEnded), this);
        applySize();
        // Shown once its web process has committed a page: a view shown earlier paints while
        // that process still starts, and the engine then waits for it, up to half a second.
        if (loading_) startLoad();
    }

    void mapWindow() {
        committed_ = true;
        applyShown();
    }

    void setVisibleArea(const Rect& area) {
        visible_ = area;
        applyShown();
    }

    // No engine: a load waiting for it fails, later ones are refused.
    void engineUnavailable() {
        engineFailed_ = true;
        if (!loading_) return;
        loading_ = false;
        queue(Event::Error, "no web engine");
    }

    // The engine's objects go, before the engine itself.
    void releaseEngine() { destroyEngineView(); }

    // The shared process has gone: the view is made anew, in the next one. A load under way
    // (or asked for since) starts again with its window.
    void leaveProcess() {
        destroyEngineView();
        mapped_ = false;
        committed_ = false;
        damaged_ = false;
        width_ = 0;
        height_ = 0;
        pixels_ = {nullptr, 0, 0, 0, pixels_.version + 1};
    }

    // Pixels after damage, then the notifications gathered during the pump. False when it
    // neither called into GTK nor told the owner anything.
    bool afterPump() {
        // Timed from the load's start in the engine, which comes with the window.
        if (loading_ && window_ && loadBoundS_ > 0 &&
            std::chrono::duration<double>(Steady::now() - loadSince_).count() > loadBoundS_)
            timeOut();
        // An unmapped window is never laid out at its size, so it could not be drawn: its
        // damage waits for it to be shown, which takes the pixels anew.
        bool drew = damaged_ && mapped_ && view_ && takePixels();
        if (events_.empty()) return drew;
        std::vector<Pending> events;
        events.swap(events_);
        std::shared_ptr<GtkWebView> self = shared_from_this();
        for (const Pending& e : events) {
            if (e.generation != generation_) continue;
            if (e.kind == Event::Complete && onComplete) onComplete();
            if (e.kind == Event::Error && onError) onError(e.error);
        }
        return true;
    }

private:
    enum class Event { Complete, Error };
    struct Pending {
        Event kind;
        uint64_t generation;
        std::string error;
    };
    struct TitleCall {
        std::weak_ptr<GtkWebView> view;
        uint64_t generation;
    };

    void queue(Event kind, std::string error = {}) {
        events_.push_back({kind, generation_, std::move(error)});
    }

    void startLoad() {
        MainLoopPump::engineCalled();
        loadSince_ = Steady::now();
        ownLoad_ = wanted_;
        webkit_web_view_load_uri(view_, wanted_.c_str());
    }

    // The window is mapped while the view can be seen: an unmapped page does not paint, so a
    // hidden ad retrying its load every few seconds makes no picture (and no backing store of
    // the engine's, made and dropped each time) that nobody sees.
    void applyShown() {
        bool inSight =
            viewport_ && !viewport_->empty() && (!visible_ || viewport_->intersects(*visible_));
        bool want = committed_ && window_ && inSight;
        if (want == mapped_) return;
        mapped_ = want;
        MainLoopPump::engineCalled();
        if (!want) {
            gtk_widget_hide(window_);
            return;
        }
        gtk_widget_show_all(window_);
        damaged_ = true;
    }

    // Kept until the window exists: a viewport may come between the view object and it.
    void applySize() {
        if (!view_ || !window_ || !viewport_) return;
        int w = static_cast<int>(std::lround(viewport_->w));
        int h = static_cast<int>(std::lround(viewport_->h));
        // A hidden panel's empty viewport keeps the page laid out at its last size.
        if (w <= 0 || h <= 0 || (w == width_ && h == height_)) return;
        width_ = w;
        height_ = h;
        MainLoopPump::engineCalled();
        gtk_widget_set_size_request(GTK_WIDGET(view_), w, h);
        gtk_window_resize(GTK_WINDOW(window_), w, h);
        damaged_ = true;
    }

    // False when it did not call into GTK.
    bool takePixels() {
        if (width_ <= 0 || height_ <= 0) return false;
        // A resize waits for the main loop's layout; drawing before it is refused.
        gtk_container_check_resize(GTK_CONTAINER(window_));
        if (gtk_widget_get_allocated_width(GTK_WIDGET(view_)) != width_ ||
            gtk_widget_get_allocated_height(GTK_WIDGET(view_)) != height_)
            return true;
        damaged_ = false;
        if (!surface_ || cairo_image_surface_get_width(surface_) != width_ ||
            cairo_image_surface_get_height(surface_) != height_) {
            if (surface_) cairo_surface_destroy(surface_);
            surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
        }
        cairo_t* cr = cairo_create(surface_);
        gtk_widget_draw(GTK_WIDGET(view_), cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface_);
        pixels_ = {cairo_image_surface_get_data(surface_), width_, height_,
                   cairo_image_surface_get_stride(surface_), pixels_.version + 1};
        return true;
    }

    void sendMotion(GdkWindow* window, Point p, bool pressed) {
        GdkEvent* ev = gdk_event_new(GDK_MOTION_NOTIFY);
        ev->motion.window = GDK_WINDOW(g_object_ref(window));
        ev->motion.send_event = TRUE;
        ev->motion.time = GDK_CURRENT_TIME;
        ev->motion.x = p.x;
        ev->motion.y = p.y;
        ev->motion.state = pressed ? GDK_BUTTON1_MASK : 0;
        setPointer(ev, window);
        gtk_widget_event(GTK_WIDGET(view_), ev);
        gdk_event_free(ev);
    }

    void sendButton(GdkWindow* window, Point p, GdkEventType type) {
        GdkEvent* ev = gdk_event_new(type);
        ev->button.window = GDK_WINDOW(g_object_ref(window));
        ev->button.send_event = TRUE;
        ev->button.time = GDK_CURRENT_TIME;
        ev->button.x = p.x;
        ev->button.y = p.y;
        ev->button.button = 1;
        ev->button.state = type == GDK_BUTTON_RELEASE ? GDK_BUTTON1_MASK : 0;
        setPointer(ev, window);
        gtk_widget_event(GTK_WIDGET(view_), ev);
        gdk_event_free(ev);
    }

    static void setPointer(GdkEvent* ev, GdkWindow* window) {
        GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
        if (seat) gdk_event_set_device(ev, gdk_seat_get_pointer(seat));
    }

    void destroyEngineView() {
        if (view_ || window_) MainLoopPump::engineCalled();
        guard_.detach();
        if (view_) g_signal_handlers_disconnect_by_data(view_, this);
        if (window_) {
            g_signal_handlers_disconnect_by_data(window_, this);
            gtk_widget_destroy(window_);
        }
        if (surface_) cairo_surface_destroy(surface_);
        view_ = nullptr;
        window_ = nullptr;
        surface_ = nullptr;
    }

    static gboolean onDamage(GtkWidget*, GdkEvent*, gpointer data) {
        static_cast<GtkWebView*>(data)->damaged_ = true;
        return FALSE;
    }

    static void onUri(WebKitWebView* view, GParamSpec*, gpointer data) {
        const char* uri = webkit_web_view_get_uri(view);
        static_cast<GtkWebView*>(data)->location_ = uri ? uri : "";
    }

    static void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
        auto* self = static_cast<GtkWebView*>(data);
        if (event == WEBKIT_LOAD_COMMITTED || event == WEBKIT_LOAD_FINISHED) self->mapWindow();
        if (event == WEBKIT_LOAD_STARTED && !self->loading_) {
            // The page went somewhere itself (a followed link): its end is reported too.
            ++self->generation_;
            self->loading_ = true;
            self->loadSince_ = Steady::now();
        }
        if (event != WEBKIT_LOAD_FINISHED) return;
        // A failed or stopped load is followed by a finished one, reported already; one that
        // was replaced finishes while the next one runs.
        if (!self->loading_ || webkit_web_view_is_loading(view)) return;
        // The title notification may not have arrived yet: read it from the page.
        auto* call = new TitleCall{self->weak_from_this(), self->generation_};
        webkit_web_view_evaluate_javascript(view, "document.title", -1, nullptr, nullptr, nullptr,
                                            onTitle, call);
    }

    static void onTitle(GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<TitleCall> call(static_cast<TitleCall*>(data));
        GError* error = nullptr;
        JSCValue* value =
            webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
        std::string title;
        if (value) {
            if (jsc_value_is_string(value)) {
                char* text = jsc_value_to_string(value);
                title = text ? text : "";
                g_free(text);
            }
            g_object_unref(value);
        }
        if (error) g_error_free(error);
        std::shared_ptr<GtkWebView> self = call->view.lock();
        if (!self || call->generation != self->generation_ || !self->loading_) return;
        self->title_ = title;
        self->loading_ = false;
        self->shownPage_ = true;
        self->queue(Event::Complete);
    }

    static gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error,
                                 gpointer data) {
        auto* self = static_cast<GtkWebView*>(data);
        self->mapWindow();
        // Our own stop, or a navigation the owner cancelled: no error.
        bool cancelled =
            g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
            g_error_matches(error, WEBKIT_POLICY_ERROR,
                            WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE);
        if (cancelled || !self->loading_) return TRUE;
        self->loading_ = false;
        self->shownPage_ = false;
        self->log_(LogLevel::Info, std::string("web view: load failed: ") + forLog(uri) + ": " +
                                       (error ? error->message : "?"));
        self->queue(Event::Error, error ? error->message : "load failed");
        // TRUE: no error page of the engine's own.
        return TRUE;
    }

    // The page's web process has gone (ended past its budget, crashed, or killed from
    // outside): a load under way or a page shown is lost, and the owner is told so as of a
    // failed load. The next load starts a new process.
    static void onProcessEnded(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                               gpointer data) {
        auto* self = static_cast<GtkWebView*>(data);
        const char* why = reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT
                              ? "the page's web process went past its memory limit"
                          : reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API
                              ? "the page's web process was ended"
                              : "the page's web process ended";
        bool lost = self->loading_ || self->shownPage_;
        self->loading_ = false;
        self->shownPage_ = false;
        self->title_.clear();
        // Whatever was queued for the page that is gone is dropped.
        ++self->generation_;
        self->pixels_ = {nullptr, 0, 0, 0, self->pixels_.version + 1};
        if (!lost) return;
        const std::string& page = self->location_.empty() ? self->wanted_ : self->location_;
        self->log_(LogLevel::Info, std::string("web view: ") + why + ": " + forLog(page.c_str()));
        self->queue(Event::Error, why);
    }

    static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer data) {
        auto* self = static_cast<GtkWebView*>(data);
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
            if (!self->guard_.refuseDownload(decision)) return FALSE;
            // A page that is no page fails as a load does: the view would wait for it for ever.
            auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
            if (self->loading_ &&
                webkit_response_policy_decision_is_main_frame_main_resource(response)) {
                self->loading_ = false;
                self->queue(Event::Error, "not a page that can be shown");
            }
            return TRUE;
        }
        if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
            type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
            return FALSE;
        auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(navigation);
        WebKitURIRequest* request = webkit_navigation_action_get_request(action);
        const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
        std::string target = uri ? uri : "";
        // A page may go to web addresses only (no files, no other programs' schemes).
        if (!webScheme(target)) {
            self->guard_.refusedOnce("scheme", "refused a page's way to " + forLog(uri));
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        // The load the owner asked for is no change of location.
        if (!self->ownLoad_.empty() && target == self->ownLoad_ &&
            !webkit_navigation_action_is_redirect(action)) {
            self->ownLoad_.clear();
            return FALSE;
        }
        bool newWindow = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
        bool touch =
            self->guard_.playersTouch(webkit_navigation_action_is_user_gesture(action) != 0);
        // A window no touch asked for is a pop-up: it goes nowhere, not even into this view.
        if (newWindow && !touch) {
            self->guard_.refusedOnce("popup", "refused a new window that no touch opened");
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        LocationChange change{target, touch};
        std::shared_ptr<GtkWebView> keep = self->shared_from_this();
        if (self->onLocationChanging) self->onLocationChanging(change);
        if (change.cancelled) {
            // Taken from the view (to the browser, say): that was the touch's one doing.
            if (touch) self->guard_.spendTouch();
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        if (newWindow) {
            // A small pane has no second window: the page follows in this one.
            webkit_policy_decision_ignore(decision);
            if (self->view_) webkit_web_view_load_uri(self->view_, target.c_str());
            return TRUE;
        }
        webkit_policy_decision_use(decision);
        return TRUE;
    }

    // A load that has neither finished nor failed by then (a server that never answers, a page
    // whose process went without a word) fails, so that its owner's rules for a failed page
    // apply; nothing else would ever end it.
    void timeOut() {
        loading_ = false;
        shownPage_ = false;
        // Whatever the load still sends is dropped.
        ++generation_;
        char line[64];
        std::snprintf(line, sizeof line, "web view: no page within %.0f s: ", loadBoundS_);
        const std::string& page = location_.empty() ? wanted_ : location_;
        log_(LogLevel::Warn, line + forLog(page.c_str()));
        MainLoopPump::engineCalled();
        webkit_web_view_stop_loading(view_);
        queue(Event::Error, "the page did not load in time");
    }

    WebLogSink log_;
    GtkViewGuard guard_;
    double loadBoundS_;
    Steady::time_point loadSince_{};
    std::optional<Rect> viewport_;
    std::string wanted_;
    std::string ownLoad_;
    std::string location_;
    std::string title_;
    uint64_t generation_ = 0;
    bool loading_ = false;
    // A page completed and not lost since.
    bool shownPage_ = false;
    bool damaged_ = false;
    bool engineFailed_ = false;
    bool mapped_ = false;
    bool committed_ = false;
    std::optional<Rect> visible_;
    int width_ = 0;
    int height_ = 0;
    WebKitWebView* view_ = nullptr;
    GtkWidget* window_ = nullptr;
    cairo_surface_t* surface_ = nullptr;
    WebPixels pixels_;
    std::vector<Pending> events_;
};

GtkWebViews::GtkWebViews(WebLogSink log, Limits limits)
    : log_(std::move(log)),
      limits_(limits),
      engine_(std::make_unique<GtkWebEngine>(limits.processes, log_)) {}

GtkWebViews::~GtkWebViews() {
    shutDown();
}

void GtkWebViews::shutDown() {
    // Views outliving us lose their engine objects first.
    for (auto& weak : views_) {
        if (auto view = weak.lock()) view->releaseEngine();
    }
    views_.clear();
    engine_->shutDown();
}

std::shared_ptr<WebView> GtkWebViews::create() {
    auto view = std::make_shared<GtkWebView>(log_, limits_.processes.loadS);
    if (visible_) view->setVisibleArea(*visible_);
    if (engine_->stage == GtkWebEngine::Stage::Failed) view->engineUnavailable();
    views_.push_back(view);
    return view;
}

void GtkWebViews::firstFrameShown() {
    startWanted_ = true;
}

// One step of the start per pump, so that no frame carries all of it.
void GtkWebViews::startStep() {
    GtkWebEngine& e = *engine_;
    if (e.stage == GtkWebEngine::Stage::Off) {
        if (!morunda_web_prepare()) {
            log_(LogLevel::Warn, "web views: GTK cannot start (no X display?): ads stay empty");
            e.stage = GtkWebEngine::Stage::Failed;
            for (auto& weak : views_) {
                if (auto view = weak.lock()) view->engineUnavailable();
            }
            return;
        }
        e.stage = GtkWebEngine::Stage::Gtk;
        e.loop = std::make_unique<MainLoopPump>(g_main_context_default());
        if (!e.loop->owned())
            log_(LogLevel::Info, "web views: another thread runs GTK's main loop: pumped whole");
        return;
    }
    if (e.stage == GtkWebEngine::Stage::Gtk) {
        e.makeContext();
        return;
    }
    if (e.stage != GtkWebEngine::Stage::Context) return;
    // The shared web process is started first, by the engine's own page.
    WebKitWebView* related = e.sharedProcessView();
    if (!related) {
        if (!e.hasAnchor()) e.makeAnchor();
        return;
    }
    // Then one piece of one view per pump, each joining that process.
    for (auto& weak : views_) {
        auto view = weak.lock();
        if (!view || view->hasWindow()) continue;
        if (view->hasViewObject())
            view->makeWindow();
        else
            view->makeViewObject(e.settings, related);
        return;
    }
}

bool GtkWebViews::pump() {
    std::erase_if(views_, [](const auto& weak) { return weak.expired(); });
    if (!startWanted_ || engine_->stage == GtkWebEngine::Stage::Failed) return false;
    bool starting = engine_->stage != GtkWebEngine::Stage::Context;
    startStep();
    if (engine_->stage == GtkWebEngine::Stage::Off || engine_->stage == GtkWebEngine::Stage::Failed)
        return starting;
    MainLoopPump& loop = *engine_->loop;
    // At rest most pumps end here: nothing to wait for has come, nor has anything been asked
    // of the engine, so a pass over its sources would find nothing.
    if (!starting && loop.idle()) return false;
    Steady::time_point start = Steady::now();
    if (!starting) engine_->watch();
    bool worked = starting;
    for (int i = 0; i < limits_.maxIterations && msSince(start) < limits_.pumpBudgetMs; ++i) {
        if (!loop.iterate()) break;
        worked = true;
    }
    // Callbacks may make or drop views: walk a copy, kept between pumps so that a steady
    // frame allocates nothing.
    live_.clear();
    for (auto& weak : views_) {
        if (auto view = weak.lock()) live_.push_back(std::move(view));
    }
    bool delivered = false;
    for (auto& view : live_) delivered = view->afterPump() || delivered;
    live_.clear();
    // Pixels were drawn or the owners were told: GTK and the game ran outside the loop.
    if (delivered) MainLoopPump::engineCalled();
    if (engine_->takeLostProcess()) {
        for (auto& weak : views_) {
            if (auto view = weak.lock()) view->leaveProcess();
        }
    }
    return worked;
}

void GtkWebViews::setVisibleArea(const Rect& area) {
    if (visible_ && sameRect(*visible_, area)) return;
    visible_ = area;
    for (auto& weak : views_) {
        if (auto view = weak.lock()) view->setVisibleArea(area);
    }
}

void GtkWebViews::forEachView(const std::function<void(WebView&)>& fn) {
    for (auto& weak : views_) {
        if (auto view = weak.lock()) fn(*view);
    }
}

}  // namespace rt
