/*
 * Runs the full-screen ad as a race between its page and a timer. _start shows the loading
 * indicator and arms the timer; _complete or _error cancels it, and onTimeout withdraws the panel
 * if neither came first. Each outcome is passed to the owner.
 */
#include "ads/Zengamen.hpp"

namespace {

// The panel's layout children become its own, so paths read "haikei.close_btn".
rt::Clip& part(Zengamen& panel, const rt::DesignLibrary& design, std::string_view name) {
    if (panel.numChildren() == 0) design.buildInto(panel, "Zengamen");
    return rt::requireChild<rt::Clip>(panel, name);
}

}  // namespace

std::string Zengamen::pageUrl(const std::string& domain, int32_t appId, std::string_view vNo) {
    std::string url =
        "http://" + domain + "/app_cm/300x250_disp.php?app_id=" + std::to_string(appId) + "&v_no=";
    url += vNo;
    return url;
}

Zengamen::Zengamen(AdOwner& oyaIn, AdEnv& env, const rt::DesignLibrary& design,
                   const std::string& domain, int32_t appId, std::string_view vNo)
    : FullScreenPanel(oyaIn),
      haikei(part(*this, design, "haikei")),
      loading(part(*this, design, "loading")),
      adZengamen(oyaIn, *this, env, pageUrl(domain, appId, vNo)),
      env_(env) {
    name = "ad_zengamen";
    listenClose(rt::requireChildObject(haikei, "close_btn"));
    haikei.visible = false;
    loading.visible = false;
    moveAway();
    adZengamen._set(PART_X, PART_Y);
}

Zengamen::~Zengamen() {
    cancelTimeout();
}

void Zengamen::_start() {
    // Hidden again on each start, also when the page has been shown before; _complete turns it
    // back on.
    haikei.visible = false;
    if (!bringIn()) return;
    if (stat == SHOWN) {
        adZengamen._start();
        return;
    }
    loading.visible = true;
    adZengamen._start();
    // The part may report its page from inside _start; a timer armed then would have nothing to
    // wait for.
    if (stat == SHOWN) return;
    cancelTimeout();
    timer = env_.ticker.setTimeout(TIMEOUT_MS, [this] { onTimeout(); });
    timerFlg = 1;
}

void Zengamen::_complete() {
    haikei.visible = true;
    cancelTimeout();
    loading.visible = false;
    stat = SHOWN;
    x = 0;
    y = 0;
    oya.call_zengamen_ok();
}

void Zengamen::_error() {
    stat = FAILED;
    cancelTimeout();
    moveAway();
    adZengamen._stop();
    oya.call_zengamen_ng();
}

void Zengamen::onTimeout() {
    // The timer has fired, so its id is forgotten, not cleared. `stat` stays WAITING, which lets a
    // later start try again.
    timer = 0;
    timerFlg = 0;
    if (stat == SHOWN || stat == FAILED) return;
    moveAway();
    adZengamen._stop();
    oya.call_zengamen_ng();
}

void Zengamen::cancelTimeout() {
    if (timer != 0) env_.ticker.clearTimer(timer);
    timer = 0;
    timerFlg = 0;
}
