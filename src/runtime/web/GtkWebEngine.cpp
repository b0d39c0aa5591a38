/*
 * Sets up WebKitGTK for the ad views, keeps its shared web process under watch and takes it down
 * again. GtkWebViews drives it from its pump: makeContext comes first, then makeAnchor, and views
 * are built only once sharedProcessView returns the anchor. The anchor's signal handlers just set
 * flags, which sharedProcessView and takeLostProcess read on later calls. Teardown must run after
 * the views have released their engine objects. The exported functions at the end create the
 * module and start GTK.
 */
#include "runtime/web/GtkWebEngine.hpp"

#include <gtk/gtk.h>

#include <signal.h>

#include <cstdio>

#include "runtime/web/GtkWebViews.hpp"

namespace rt {

// With the default limits the kill threshold is 384 MB * 1.5 = 576 MB. The caller owns the
// returned reference; shutDown drops it for the engine's own context.
WebKitWebContext* makeWebContext(const GtkEngineLimits& limits) {
    WebKitMemoryPressureSettings* memory = webkit_memory_pressure_settings_new();
    webkit_memory_pressure_settings_set_memory_limit(memory, limits.memoryLimitMb);
    webkit_memory_pressure_settings_set_kill_threshold(memory, limits.killShare);
    webkit_memory_pressure_settings_set_poll_interval(memory, limits.pollS);
    WebKitWebsiteDataManager* data = webkit_website_data_manager_new_ephemeral();
    // An ad network's redirect to another site would otherwise move that view into a
    // process of its own.
    auto* context = WEBKIT_WEB_CONTEXT(g_object_new(
        WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data, "memory-pressure-settings", memory,
        "process-swap-on-cross-site-navigation-enabled", FALSE, nullptr));
    // The context holds its own reference to the data manager and its own copy of the boxed memory
    // settings, so both local ones are released here.
    g_object_unref(data);
    webkit_memory_pressure_settings_free(memory);
    // Ad pages are other people's code: their web processes run in bubblewrap's sandbox.
    webkit_web_context_set_sandbox_enabled(context, TRUE);
    webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    return context;
}

WebKitSettings* makeViewSettings() {
    WebKitSettings* s = webkit_settings_new();
    // Through Mesa's software rasteriser acceleration costs memory and idle CPU, and gains
    // nothing on a machine without a GPU.
    webkit_settings_set_hardware_acceleration_policy(s, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    webkit_settings_set_enable_developer_extras(s, FALSE);
    webkit_settings_set_enable_webgl(s, FALSE);
    webkit_settings_set_enable_webaudio(s, FALSE);
    webkit_settings_set_enable_media(s, FALSE);
    webkit_settings_set_enable_media_stream(s, FALSE);
    webkit_settings_set_enable_mediasource(s, FALSE);
    webkit_settings_set_enable_encrypted_media(s, FALSE);
    webkit_settings_set_enable_page_cache(s, FALSE);
    webkit_settings_set_enable_html5_database(s, FALSE);
    webkit_settings_set_enable_smooth_scrolling(s, FALSE);
    return s;
}

void GtkWebEngine::makeContext() {
    context = makeWebContext();
    settings = makeViewSettings();
    stage = Stage::Context;
}

void GtkWebEngine::makeAnchor() {
    // Tells the pump that the engine was asked for something, so that the next idle check does not
    // skip the main loop pass this load needs.
    MainLoopPump::engineCalled();
    anchor_ = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings, nullptr));
    // A new widget's reference is floating and no container takes this one: sinking it makes the
    // engine the owner, paired with the unref in dropAnchor.
    g_object_ref_sink(anchor_);
    g_signal_connect(anchor_, "load-changed", G_CALLBACK(onAnchorLoad), this);
    g_signal_connect(anchor_, "load-failed", G_CALLBACK(onAnchorFailed), this);
    g_signal_connect(anchor_, "web-process-terminated", G_CALLBACK(onAnchorEnded), this);
    anchorAt_ = std::chrono::steady_clock::now();
    webkit_web_view_load_html(anchor_, "<!DOCTYPE html><title></title>", "about:blank");
}

// Null means "ask again on a later pump". The anchor is handed out once its load finished or
// failed, its process ended, or ANCHOR_WAIT ran out: with 10 s, a call at 9.9 s still gets null
// and one at 10 s gets the view.
WebKitWebView* GtkWebEngine::sharedProcessView() {
    if (!anchor_) return nullptr;
    if (anchorAnswered_) return anchor_;
    if (std::chrono::steady_clock::now() - anchorAt_ < ANCHOR_WAIT) return nullptr;
    // Set here too, so the line below is logged once per anchor and later calls return early.
    anchorAnswered_ = true;
    log_(LogLevel::Info, "web views: the engine's web process did not start within " +
                             std::to_string(ANCHOR_WAIT.count()) + " s: the views go on");
    return anchor_;
}

void GtkWebEngine::onAnchorLoad(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    if (event == WEBKIT_LOAD_FINISHED) static_cast<GtkWebEngine*>(data)->anchorAnswered_ = true;
}

gboolean GtkWebEngine::onAnchorFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*,
                                      gpointer data) {
    // A failure counts as an answer as well; otherwise the views would sit out the whole
    // ANCHOR_WAIT.
    static_cast<GtkWebEngine*>(data)->anchorAnswered_ = true;
    return TRUE;
}

// Only flags are set: the anchor is still emitting this signal, so destroying it is left to
// takeLostProcess, which the pump calls after its loop passes.
void GtkWebEngine::onAnchorEnded(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
    auto* self = static_cast<GtkWebEngine*>(data);
    self->anchorAnswered_ = true;
    self->anchorLost_ = true;
}

// On true the caller must make every view leave the old process. The next start step then finds no
// anchor and makes a new one.
bool GtkWebEngine::takeLostProcess() {
    if (!anchorLost_) return false;
    anchorLost_ = false;
    dropAnchor();
    log_(LogLevel::Info, "web views: the shared web process ended: the views join a new one");
    return true;
}

void GtkWebEngine::dropAnchor() {
    if (!anchor_) return;
    MainLoopPump::engineCalled();
    // Disconnected first, so that nothing emitted during destruction can set flags meant for the
    // next anchor.
    g_signal_handlers_disconnect_by_data(anchor_, this);
    gtk_widget_destroy(GTK_WIDGET(anchor_));
    g_object_unref(anchor_);
    anchor_ = nullptr;
    // The next anchor has to answer for itself before any view joins it.
    anchorAnswered_ = false;
}

void GtkWebEngine::watch() {
    using Steady = std::chrono::steady_clock;
    Steady::time_point now = Steady::now();
    if (stage != Stage::Context || now - watchedAt_ < std::chrono::seconds(1)) return;
    watchedAt_ = now;
    // Steady clock seconds, so a change of the wall clock cannot make time jump between samples.
    double nowS = std::chrono::duration<double>(now.time_since_epoch()).count();
    for (const WebProcessWatch::Over& over : watch_.sample(nowS)) {
        log_(LogLevel::Warn, "web views: a web process took " + over.why + ": ended");
        // Not webkit_web_view_terminate_web_process: the engine tells no view's process, and
        // the pid names the very one past its budget.
        kill(over.pid, SIGKILL);
    }
}

// May run twice, from GtkWebViews::shutDown and again from the destructor: the pointers are null
// and the stage is Off by then, so the second call does nothing.
void GtkWebEngine::shutDown() {
    dropAnchor();
    if (settings) g_object_unref(settings);
    if (context) g_object_unref(context);
    settings = nullptr;
    context = nullptr;
    if (stage != Stage::Context) return;
    stage = Stage::Off;
    auto start = std::chrono::steady_clock::now();
    int killed = watch_.endAll(std::chrono::milliseconds(500), [] {
        // Passes on pending messages without blocking; the cap of 64 keeps a source that is always
        // ready from holding up the shutdown.
        for (int i = 0; i < 64 && g_main_context_iteration(nullptr, FALSE); ++i) {
        }
    });
    char line[96];
    std::snprintf(
        line, sizeof line, "web views: the engine's processes ended in %.0f ms",
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
    log_(LogLevel::Debug, line);
    if (killed > 0)
        log_(LogLevel::Info, "web views: " + std::to_string(killed) +
                                 " of the engine's processes did not end by themselves: killed");
}

}  // namespace rt

// The module's entry points.

extern "C" __attribute__((visibility("default"))) rt::WebViews* morunda_web_create(
    const rt::WebLogSink* log, const rt::WebProcessBudget* budget) {
    // The sink is copied, so the caller's need not outlive this call; a null one logs nothing, and
    // a null budget leaves the defaults. The caller owns the returned object, which starts no
    // engine until it is pumped after firstFrameShown.
    rt::WebLogSink sink = log ? *log : rt::WebLogSink([](rt::LogLevel, const std::string&) {});
    rt::GtkWebViews::Limits limits;
    if (budget) limits.processes = *budget;
    return new rt::GtkWebViews(std::move(sink), limits);
}

extern "C" __attribute__((visibility("default"))) bool morunda_web_prepare() {
    // Once: GTK keeps its first answer.
    static const bool ok = [] {
        // Unlike gtk_init, this returns false without a display instead of ending the program;
        // startStep then marks the engine as failed.
        if (!gtk_init_check(nullptr, nullptr)) return false;
        // What the first view would otherwise load on a frame: fonts and the theme.
        PangoFontMap* fonts = pango_cairo_font_map_get_default();
        PangoContext* text = pango_font_map_create_context(fonts);
        PangoLayout* layout = pango_layout_new(text);
        pango_layout_set_text(layout, "チョコ Ad 0123", -1);
        int w = 0, h = 0;
        // Measuring forces the layout, and with it the font lookup for both Japanese and Latin
        // text; the size itself is not used.
        pango_layout_get_pixel_size(layout, &w, &h);
        g_object_unref(layout);
        g_object_unref(text);
        GtkWidget* window = gtk_offscreen_window_new();
        gtk_widget_show_all(window);
        gtk_widget_destroy(window);
        return true;
    }();
    return ok;
}
