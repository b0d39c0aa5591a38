/*
 * Loads a panel's page into its own web view and reports to the panel through _complete or _error.
 * A page appears once two things have happened, in either order: a start, kept in StartFlg, and a
 * good load, kept in ngFlg as 0. Whichever comes second calls showAndComplete. The web view's
 * callbacks drive the load side, and the panel drives the start side.
 */
#include "common/AdPanelPart.hpp"

#include <cmath>

#include "common/Ad.hpp"

namespace {

constexpr int32_t CACHE_BUSTER_MAX = 1000;

// An empty part matches nothing; find alone would report it at position 0 of every text.
bool has(const std::string& text, std::string_view part) {
    return !part.empty() && text.find(part) != std::string::npos;
}

}  // namespace

AdPanelPart::AdPanelPart(AdOwner& oyaIn, AdPanelHost& host, AdEnv& env, std::string url)
    : AdWebSlot(env.web.create(), std::move(url)), oya(oyaIn), oya2(host), env_(env) {
    webView->onComplete = [this] { onComplete(); };
    webView->onError = [this](const std::string&) { onError(); };
    webView->onLocationChanging = [this](rt::LocationChange& change) {
        onLocationChanging(change);
    };
}

AdPanelPart::~AdPanelPart() {
    // The callbacks capture this and the web view is shared, so they are cleared before the part
    // goes.
    webView->onComplete = nullptr;
    webView->onError = nullptr;
    webView->onLocationChanging = nullptr;
}

void AdPanelPart::place(const rt::Rect& r) {
    adX = static_cast<int32_t>(std::trunc(r.x));
    adY = static_cast<int32_t>(std::trunc(r.y));
    adW = static_cast<int32_t>(std::trunc(r.w));
    adH = static_cast<int32_t>(std::trunc(r.h));
    hide();
}

void AdPanelPart::show() {
    webView->setViewport(rt::Rect{double(adX), double(adY), double(adW), double(adH)});
}

void AdPanelPart::hide() {
    webView->setViewport(rt::Rect{double(adX), double(adY), 0, 0});
}

void AdPanelPart::request() {
    // While compFlg is 0, leavesItsPage is false, so redirects during the load stay in the web
    // view.
    compFlg = 0;
    adUrl_ram = adUrl + "&xram=" + std::to_string(env_.util.xGetRandom(1, CACHE_BUSTER_MAX));
    if (webView->loadURL(adUrl_ram)) return;
    ngFlg = 1;
    hide();
    oya2._error();
}

void AdPanelPart::showAndComplete() {
    show();
    oya2._complete();
}

void AdPanelPart::_start() {
    StartFlg = 1;
    if (ngFlg == 0) showAndComplete();
}

void AdPanelPart::_stop() {
    StartFlg = 0;
    hide();
}

void AdPanelPart::onComplete() {
    if (ngFlg == 1) {
        hide();
        return;
    }
    // A load can finish on an error page, which only its title gives away.
    if (Ad::isErrorTitle(webView->title())) {
        ngFlg = 1;
        hide();
        oya2._error();
        return;
    }
    ngFlg = 0;
    compFlg = 1;
    if (StartFlg == 1) showAndComplete();
}

void AdPanelPart::onError() {
    ngFlg = 1;
    hide();
    oya2._error();
}

void AdPanelPart::onLocationChanging(rt::LocationChange& change) {
    const std::string& next = change.location;
    if (has(next, env_.markers.panelMarker)) return;
    if (leavesItsPage(next))
        Ad::leaveForBrowser(change, env_, untouchedLeaveLogged_, "full-screen panel");
}

void AdZengamen::_set(double x, double y) {
    place(rt::Rect{x, y, double(WIDTH), double(HEIGHT)});
    // After a load has succeeded or failed, placing again only moves the part.
    if (ngFlg == NG_NEVER) request();
}

void AdZengamen::_start() {
    AdPanelPart::_start();
}

void AdZengamen::_stop() {
    AdPanelPart::_stop();
    webView->stop();
}

void AdAppJisha::_set(const rt::Rect& area) {
    place(area);
}

void AdAppJisha::_start() {
    StartFlg = 1;
    if (ngFlg == 0) {
        showAndComplete();
        return;
    }
    request();
}
