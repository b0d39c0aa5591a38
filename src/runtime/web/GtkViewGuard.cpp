#include "runtime/web/GtkViewGuard.hpp"

#include <algorithm>

namespace rt {

namespace {

// From a touch's last contact to the engine's decision on what it did: a click reaches the
// page a few milliseconds after the release and the decision a pump or two later, a link's
// server redirect a round trip after that, all later on a loaded machine. Generous: a touch
// is spent by its first way out in any case.
constexpr auto TOUCH_REACH = std::chrono::seconds(5);

GtkViewGuard& guard(gpointer data) {
    return *static_cast<GtkViewGuard*>(data);
}

template <typename Handler>
void connect(gpointer instance, const char* signal, Handler handler, GtkViewGuard* self) {
    g_signal_connect(instance, signal, G_CALLBACK(handler), self);
}

}  // namespace

void GtkViewGuard::attach(WebKitWebView* view) {
    view_ = view;
    connect(view, "print", onPrint, this);
    connect(view, "script-dialog", onScriptDialog, this);
    connect(view, "run-file-chooser", onFileChooser, this);
    connect(view, "authenticate", onAuthenticate, this);
    connect(view, "permission-request", onPermission, this);
    connect(view, "query-permission-state", onPermissionQuery, this);
    connect(view, "enter-fullscreen", onFullscreen, this);
    connect(view, "create", onCreate, this);
    connect(view, "show-notification", onNotification, this);
    connect(view, "run-color-chooser", onColorChooser, this);
    connect(view, "show-option-menu", onOptionMenu, this);
    connect(view, "context-menu", onContextMenu, this);
    connect(view, "insecure-content-detected", onInsecureContent, this);
    // Downloads are the context's; each guard answers for its own view's.
    context_ = webkit_web_view_get_context(view);
    if (context_) connect(context_, "download-started", onDownload, this);
}

void GtkViewGuard::detach() {
    if (view_) g_signal_handlers_disconnect_by_data(view_, this);
    if (context_) g_signal_handlers_disconnect_by_data(context_, this);
    view_ = nullptr;
    context_ = nullptr;
}

void GtkViewGuard::touched(TouchType type) {
    lastContact_ = Clock::now();
    if (type == TouchType::Down) {
        pressed_ = true;
        touchUnused_ = true;
    } else if (type == TouchType::Up) {
        pressed_ = false;
    }
}

bool GtkViewGuard::playersTouch(bool engineGesture) const {
    if (!engineGesture || !touchUnused_) return false;
    return pressed_ || Clock::now() - lastContact_ <= TOUCH_REACH;
}

bool GtkViewGuard::refuseDownload(WebKitPolicyDecision* decision) {
    auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    if (webkit_response_policy_decision_is_mime_type_supported(response)) return false;
    refusedOnce("download", "refused a page's download");
    webkit_policy_decision_ignore(decision);
    return true;
}

void GtkViewGuard::refusedOnce(const std::string& kind, const std::string& line) {
    if (std::find(logged_.begin(), logged_.end(), kind) != logged_.end()) return;
    logged_.push_back(kind);
    log_(LogLevel::Info, "web view: " + line);
}

gboolean GtkViewGuard::onPrint(WebKitWebView*, WebKitPrintOperation*, gpointer data) {
    guard(data).refusedOnce("print", "refused a page's print dialog");
    return TRUE;
}

// Answered as a player who says no would: nothing confirmed, nothing typed. A page about to
// be left is left, so that it cannot hold the view on its page.
gboolean GtkViewGuard::onScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
    switch (webkit_script_dialog_get_dialog_type(dialog)) {
        case WEBKIT_SCRIPT_DIALOG_ALERT:
            guard(data).refusedOnce("alert", "answered a page's alert() without showing it");
            break;
        case WEBKIT_SCRIPT_DIALOG_CONFIRM:
            webkit_script_dialog_confirm_set_confirmed(dialog, FALSE);
            guard(data).refusedOnce("confirm", "answered a page's confirm() with no");
            break;
        case WEBKIT_SCRIPT_DIALOG_PROMPT:
            guard(data).refusedOnce("prompt", "answered a page's prompt() as cancelled");
            break;
        case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
            webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
            guard(data).refusedOnce("beforeunload", "left a page that asked to be kept");
            break;
    }
    return TRUE;
}

gboolean GtkViewGuard::onFileChooser(WebKitWebView*, WebKitFileChooserRequest* request,
                                     gpointer data) {
    webkit_file_chooser_request_cancel(request);
    guard(data).refusedOnce("file", "refused a page's file chooser");
    return TRUE;
}

gboolean GtkViewGuard::onAuthenticate(WebKitWebView*, WebKitAuthenticationRequest* request,
                                      gpointer data) {
    webkit_authentication_request_cancel(request);
    guard(data).refusedOnce("login", "refused a page's login dialog");
    return TRUE;
}

gboolean GtkViewGuard::onPermission(WebKitWebView*, WebKitPermissionRequest* request,
                                    gpointer data) {
    // One line a kind: geolocation, notifications, camera and microphone, clipboard...
    std::string kind = G_OBJECT_TYPE_NAME(request);
    webkit_permission_request_deny(request);
    guard(data).refusedOnce(kind, "denied a page's permission request (" + kind + ")");
    return TRUE;
}

gboolean GtkViewGuard::onPermissionQuery(WebKitWebView*, WebKitPermissionStateQuery* query,
                                         gpointer) {
    // Not a request: a page asking may learn only that it would be refused.
    webkit_permission_state_query_finish(query, WEBKIT_PERMISSION_STATE_DENIED);
    return TRUE;
}

gboolean GtkViewGuard::onFullscreen(WebKitWebView*, gpointer data) {
    guard(data).refusedOnce("fullscreen", "refused a page's full screen");
    return TRUE;
}

// window.open() comes here without a new-window decision first (a link with a target has one,
// and goes by the game's rules for a touched link): a second window has nowhere to go.
GtkWidget* GtkViewGuard::onCreate(WebKitWebView*, WebKitNavigationAction*, gpointer data) {
    guard(data).refusedOnce("window", "refused a page's new window");
    return nullptr;
}

gboolean GtkViewGuard::onNotification(WebKitWebView*, WebKitNotification*, gpointer data) {
    guard(data).refusedOnce("notification", "refused a page's notification");
    return TRUE;
}

gboolean GtkViewGuard::onColorChooser(WebKitWebView*, WebKitColorChooserRequest* request,
                                      gpointer data) {
    webkit_color_chooser_request_cancel(request);
    guard(data).refusedOnce("colour", "refused a page's colour chooser");
    return TRUE;
}

// A <select>'s list is a native pop-up menu over the desktop, outside the game's window.
gboolean GtkViewGuard::onOptionMenu(WebKitWebView*, WebKitOptionMenu* menu, GdkEvent*,
                                    GdkRectangle*, gpointer data) {
    webkit_option_menu_close(menu);
    guard(data).refusedOnce("select", "refused a page's pop-up list");
    return TRUE;
}

gboolean GtkViewGuard::onContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*,
                                     WebKitHitTestResult*, gpointer) {
    return TRUE;
}

void GtkViewGuard::onInsecureContent(WebKitWebView*, WebKitInsecureContentEvent, gpointer data) {
    guard(data).refusedOnce("insecure", "a secure page loaded insecure content");
}

void GtkViewGuard::onDownload(WebKitWebContext*, WebKitDownload* download, gpointer data) {
    GtkViewGuard& self = guard(data);
    if (webkit_download_get_web_view(download) != self.view_) return;
    webkit_download_cancel(download);
    self.refusedOnce("download", "refused a page's download");
}

}  // namespace rt
