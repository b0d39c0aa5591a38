/*
 * Runs a web view as a banner slot on three flags: StartFlg says the owner wants it, compFlg that
 * its page loaded, ngFlg that the load failed. Placing the slot may start a load; _start,
 * _onActive or the view's completion then brings the page on stage once the flags agree. Hiding
 * only moves the view off the stage, so a page can load unseen. A one-second timer counts towards
 * the next reload.
 */
#include "common/Ad.hpp"

#include <charconv>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace {

constexpr int32_t STAGE_W = 640;
constexpr int32_t STAGE_H = 960;
constexpr int32_t FOOTER_Y = STAGE_H - Ad::FOOTER_HEIGHT;
constexpr int32_t CACHE_BUSTER_MAX = 1000;
constexpr double TICK_MS = 1000;

// Stored as the slot's whole numbers: truncated toward zero, NaN as 0, clamped.
int32_t toInt(double v) {
    // Casting a double outside int32_t's range is undefined, so infinities and large values are
    // clamped first; -3.7 becomes -3.
    if (!std::isfinite(v)) return std::isnan(v) ? 0 : (v < 0 ? INT32_MIN : INT32_MAX);
    double t = std::trunc(v);
    if (t <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    if (t >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(t);
}

bool has(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

Ad::Ad(AdOwner& oyaIn, AdEnv& env, std::string url, int32_t adNo)
    : AdWebSlot(env.web.create(), std::move(url)), oya(oyaIn), AdNo(adNo), env_(env) {
    // Room for the address with the longest cache buster, so that no reload grows it.
    adUrl_ram.reserve(adUrl.size() + 16);
    webView->onComplete = [this] { onComplete(); };
    webView->onError = [this](const std::string&) { onError(); };
    webView->onLocationChanging = [this](rt::LocationChange& change) {
        onLocationChanging(change);
    };
}

Ad::~Ad() {
    stopTimer();
    webView->onComplete = nullptr;
    webView->onError = nullptr;
    webView->onLocationChanging = nullptr;
}

bool Ad::isErrorTitle(const std::string& title) {
    return title.empty() || has(title, "404") || has(title, "Not") || has(title, "ページが");
}

void Ad::show() {
    webView->setViewport(rt::Rect{double(adX), double(adY), double(adW), double(adH)});
}

// The same rectangle moved 1,000 units above the stage.
void Ad::hide() {
    // adY keeps the real place for show(), and _move() recognises a hidden slot by this y.
    webView->setViewport(rt::Rect{double(adX), double(HIDDEN_Y), double(adW), double(adH)});
}

void Ad::_setOnly(double x, double y, double w, double h, int32_t reloadSec) {
    adX = toInt(x);
    adY = toInt(y);
    adW = toInt(w);
    adH = toInt(h);
    reload_sec = reloadSec;
    hide();
}

void Ad::_move(const rt::Rect& r) {
    const std::optional<rt::Rect> now = webView->viewport();
    adX = toInt(r.x);
    adY = toInt(r.y);
    adW = toInt(r.w);
    adH = toInt(r.h);
    if (!now) return;
    now->y == HIDDEN_Y ? hide() : show();
}

void Ad::_set(double x, double y, double w, double h, int32_t reloadSec) {
    _setOnly(x, y, w, h, reloadSec);
    // A page younger than its period is kept, hidden until _start(). A period of 0 is always
    // reached, so each call then reloads.
    if (ngFlg == NG_NEVER || ngFlg == 1 || timerCnt >= reload_sec) _reload();
}

void Ad::_reload() {
    timerCnt = 0;
    ngFlg = 0;
    compFlg = 0;
    // Built in place: the address keeps its buffer from one reload to the next.
    char ram[16];
    auto end = std::to_chars(ram, ram + sizeof ram, env_.util.xGetRandom(1, CACHE_BUSTER_MAX)).ptr;
    adUrl_ram.assign(adUrl);
    adUrl_ram += "&xram=";
    adUrl_ram.append(ram, end);
    // The page shown stays where it is until the new one has loaded.
    if (webView->loadURL(adUrl_ram)) return;
    hide();
    oya.callBackAdNG(AdNo);
    ngFlg = 1;
}

void Ad::_start() {
    StartFlg = 1;
    if (ngFlg == 0 && compFlg == 1) {
        show();
        oya.callBackAdOK(AdNo);
    } else if (ngFlg == NG_NEVER || ngFlg == 1) {
        _reload();
    }
    if (reload_sec > 0 && timerFlg == 0) startTimer();
}

void Ad::_stop() {
    // The timer runs on after a stop: onTick() counts without reloading, so a later _set() can
    // tell that the page has outlived its period.
    StartFlg = 0;
    oya.callBackAdNG(AdNo);
    hide();
}

void Ad::_chudan() {
    hide();
    oya.callBackAdNG(AdNo);
    // StartFlg and timerCnt stay as they are, so _onActive() can resume the slot and its count.
    if (timerFlg == 1) stopTimer();
}

void Ad::_onActive() {
    if (StartFlg == 1 && compFlg == 1 && ngFlg == 0) {
        show();
        oya.callBackAdOK(AdNo);
    } else if (StartFlg == 1 && ngFlg == 1) {
        _reload();
    }
    // A page still loading matches neither branch above; with the timer running again,
    // onComplete() can show it.
    if (timerFlg == 0 && StartFlg == 1) startTimer();
}

void Ad::startTimer() {
    stopTimer();
    timer = env_.ticker.setInterval(TICK_MS, [this] { onTick(); });
    timerFlg = 1;
}

void Ad::stopTimer() {
    if (timer != 0) env_.ticker.clearTimer(timer);
    timer = 0;
    timerFlg = 0;
}

void Ad::onTick() {
    if (oya.adSuspended()) return;
    if (timerCnt < INT32_MAX) ++timerCnt;
    // The count starts at the last reload: in a started slot with reload_sec 30, the 30th tick
    // replaces a good page, but the 10th retries a failed one.
    int32_t due = ngFlg == 1 ? reload_sec_ng : reload_sec;
    if (timerCnt < due) return;
    if (StartFlg == 0) return;
    _reload();
}

void Ad::onComplete() {
    // A completion that follows an error must not clear the failure, or the failed page would be
    // shown as an ad.
    if (ngFlg == 1) {
        hide();
        return;
    }
    if (isErrorTitle(webView->title())) {
        ngFlg = 1;
        hide();
        oya.callBackAdNG(AdNo);
        return;
    }
    ngFlg = 0;
    compFlg = 1;
    if (StartFlg == 1 && timerFlg == 1) {
        show();
        oya.callBackAdOK(AdNo);
    } else {
        hide();
        oya.callBackAdNG(AdNo);
    }
}

void Ad::onError() {
    ngFlg = 1;
    hide();
    oya.callBackAdNG(AdNo);
}

void Ad::onLocationChanging(rt::LocationChange& change) {
    const std::string& next = change.location;
    const AdMarkers& m = env_.markers;
    // The ad network's own redirects and frames stay inside the view, its home page does not.
    bool network = !m.bannerMarker.empty() && has(next, m.bannerMarker);
    bool home = !m.bannerHome.empty() &&
                (has(next, "https://" + m.bannerHome) || has(next, "http://" + m.bannerHome));
    if (network && !home) return;
    if (leavesItsPage(next))
        leaveForBrowser(change, env_, untouchedLeaveLogged_, "ad " + std::to_string(AdNo));
}

// Only the player's touch opens the browser; a page leaving by itself (a timer, a refresh, a
// form or click of its own) stays where it was, the ad in place.
void Ad::leaveForBrowser(rt::LocationChange& change, AdEnv& env, bool& logged,
                         const std::string& who) {
    change.cancel();
    if (change.userGesture) {
        env.util.webOpen(change.location);
        return;
    }
    if (logged) return;
    logged = true;
    env.log.info(who + ": its page went for the browser without a touch: kept in place");
}

void Ad::_setDisplayFotter(int32_t reloadSec) {
    _set(footerRect(env_.device.screenWidth, env_.device.screenHeight), reloadSec);
}

void Ad::moveDisplayFotter() {
    _move(footerRect(env_.device.screenWidth, env_.device.screenHeight));
}

rt::Rect Ad::footerRect(int w, int h) {
    rt::Rect r{0, double(FOOTER_Y), double(STAGE_W), double(FOOTER_HEIGHT)};
    if (w <= 0 || h <= 0) return r;
    double rd = double(h) / double(w);
    double rs = double(STAGE_H) / double(STAGE_W);
    if (rd < rs) {
        // The stage's height fills a screen wider than 2:3, so the banner widens: 1536 x 2048
        // gives 0.75 * 960 = 720 and s2 = 40, hence x = -40.
        int32_t width = toInt(double(w) / double(h) * STAGE_H);
        int32_t s2 = (width - STAGE_W) / 2;
        r.x = -s2;
        r.w = width;
    } else if (rd > rs) {
        // 1080 x 1920 gives a height of 1137 units, 177 over the stage; half of it, 88, lies
        // below, so y = 960 + 88 - 100 = 948.
        int32_t s = (toInt(double(h) / double(w) * STAGE_W) - STAGE_H) / 2;
        r.y = STAGE_H + s - FOOTER_HEIGHT;
    }
    return r;
}

rt::Rect Ad::markerRect(const rt::DisplayObject& marker, const rt::DisplayObject& root) {
    rt::Affine toRoot;
    // Undoing the root's matrix cancels its own position: a marker at 5040 in an unscaled root at
    // 5000 comes out at 40. A root scaled to 0 has no inverse and falls back to the stage bounds.
    if (!root.globalMatrix().invert(toRoot)) return marker.stageBounds();
    return (toRoot * marker.globalMatrix()).mapRect(marker.localBounds());
}
