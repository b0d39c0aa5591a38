#pragma once
// What a page may not do in a view of the game: run a dialog or a window of its own, ask for
// the player's devices or data, or pass a script's doing off as the player's. The engine's
// default answers to print(), alert(), file choosers, logins, permission requests, full screen
// and new windows are native GTK dialogs and windows, some run modally on the game thread
// (print holds it in gtk_dialog_run); here each is refused or answered without the player,
// and each kind is logged once per view.
//
// A touch of the player is known by the runtime, not by the page: WebKit's user-gesture flag
// also covers what a script does inside a click it synthesized. A navigation counts as the
// player's only when the engine flags it so and the runtime forwarded a touch into this view
// shortly before; a touch is spent once its navigation was taken from the view (to open the
// browser), so a page cannot turn one touch into several.

#include <webkit2/webkit2.h>

#include <chrono>
#include <string>
#include <vector>

#include "runtime/Events.hpp"
#include "runtime/web/WebModule.hpp"

namespace rt {

class GtkViewGuard {
public:
    explicit GtkViewGuard(const WebLogSink& log) : log_(log) {}
    GtkViewGuard(const GtkViewGuard&) = delete;
    GtkViewGuard& operator=(const GtkViewGuard&) = delete;

    // Answers the view's dialogs, windows and requests from now on; `detach` before the view
    // goes.
    void attach(WebKitWebView* view);
    void detach();

    // The runtime forwarded a touch of the player into the view.
    void touched(TouchType type);
    // Whether a navigation the engine flags as `engineGesture` is the player's: it comes
    // within a touch of the player that has not been spent yet.
    bool playersTouch(bool engineGesture) const;
    // The touch has done what a touch does (opened the browser): nothing more comes of it.
    void spendTouch() { touchUnused_ = false; }

    // A response the view cannot show would be saved as a download: refused.
    bool refuseDownload(WebKitPolicyDecision* decision);

    // Logs "web view: <line>" the first time `kind` is refused in this view.
    void refusedOnce(const std::string& kind, const std::string& line);

private:
    using Clock = std::chrono::steady_clock;

    static gboolean onPrint(WebKitWebView*, WebKitPrintOperation*, gpointer data);
    static gboolean onScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data);
    static gboolean onFileChooser(WebKitWebView*, WebKitFileChooserRequest* request, gpointer data);
    static gboolean onAuthenticate(WebKitWebView*, WebKitAuthenticationRequest* request,
                                   gpointer data);
    static gboolean onPermission(WebKitWebView*, WebKitPermissionRequest* request, gpointer data);
    static gboolean onPermissionQuery(WebKitWebView*, WebKitPermissionStateQuery* query,
                                      gpointer data);
    static gboolean onFullscreen(WebKitWebView*, gpointer data);
    static GtkWidget* onCreate(WebKitWebView*, WebKitNavigationAction*, gpointer data);
    static gboolean onNotification(WebKitWebView*, WebKitNotification*, gpointer data);
    static gboolean onColorChooser(WebKitWebView*, WebKitColorChooserRequest* request,
                                   gpointer data);
    static gboolean onOptionMenu(WebKitWebView*, WebKitOptionMenu* menu, GdkEvent*, GdkRectangle*,
                                 gpointer data);
    static gboolean onContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*,
                                  WebKitHitTestResult*, gpointer data);
    static void onInsecureContent(WebKitWebView*, WebKitInsecureContentEvent, gpointer data);
    static void onDownload(WebKitWebContext*, WebKitDownload* download, gpointer data);

    const WebLogSink& log_;
    WebKitWebView* view_ = nullptr;
    WebKitWebContext* context_ = nullptr;
    std::vector<std::string> logged_;
    // The touch under way or last ended, and whether it has opened something yet.
    bool pressed_ = false;
    bool touchUnused_ = false;
    Clock::time_point lastContact_{};
};

}  // namespace rt
