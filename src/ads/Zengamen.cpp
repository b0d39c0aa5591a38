/*
 * Moves the panel through its states in stat: 0 until the page reports, 2 once it has loaded, 9
 * after a failure. _start brings the panel on screen and arms a timer if the page is still
 * loading; _complete, _error or onTimeout ends the wait and tells Main. Where the panel is taken
 * away, its page is stopped before Main is called, because Main's ad_active_all does nothing while
 * that page counts as started.
 */
#include "ads/Zengamen.hpp"

namespace {

// The panel's layout children become its own, so paths read "haikei.close_btn".
rt::Clip& part(Zengamen& panel, const rt::DesignLibrary& design, std::string_view name) {
    // haikei is initialised first, finds the panel empty and builds the symbol; loading then finds
    // its part in the same build.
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
    : oya(oyaIn),
      haikei(part(*this, design, "haikei")),
      loading(part(*this, design, "loading")),
      adZengamen(oyaIn, *this, env, pageUrl(domain, appId, vNo)),
      env_(env) {
    name = "ad_zengamen";
    auto& close = rt::requireChildObject(haikei, "close_btn");
    closeToken_ = close.on(rt::TouchType::Down, [this](rt::TouchEvent&) { _close_btn(); });
    haikei.visible = false;
    loading.visible = false;
    x = AWAY;
    y = AWAY;
    adZengamen._set(PART_X, PART_Y);
}

Zengamen::~Zengamen() {
    // The timer's callback holds this, so it must not outlive the panel.
    cancelTimeout();
    if (closeToken_) rt::requireChildObject(haikei, "close_btn").off(closeToken_);
}

void Zengamen::_start() {
    haikei.visible = false;
    if (parent()) parent()->raiseToTop(this);
    if (stat == 2) {
        x = 0;
        y = 0;
        adZengamen._start();
        return;
    }
    if (stat == 9) return;
    x = 0;
    y = 0;
    loading.visible = true;
    adZengamen._start();
    // The page may report completion during the call above, through _complete; then there is
    // nothing left to time.
    if (stat == 2) return;
    cancelTimeout();
    timer = env_.ticker.setTimeout(TIMEOUT_MS, [this] { onTimeout(); });
    timerFlg = 1;
}

void Zengamen::_complete() {
    haikei.visible = true;
    cancelTimeout();
    loading.visible = false;
    stat = 2;
    x = 0;
    y = 0;
    oya.call_zengamen_ok();
}

void Zengamen::_error() {
    stat = 9;
    cancelTimeout();
    moveAway();
    adZengamen._stop();
    oya.call_zengamen_ng();
}

void Zengamen::onTimeout() {
    timer = 0;
    timerFlg = 0;
    // A result that came first wins. A timeout leaves stat at 0, so a later _start waits for the
    // page again.
    if (stat == 2 || stat == 9) return;
    moveAway();
    adZengamen._stop();
    oya.call_zengamen_ng();
}

void Zengamen::_close_btn() {
    call_zengamen_stop(0);
}

void Zengamen::call_zengamen_stop(int32_t flg) {
    moveAway();
    adZengamen._stop();
    oya.call_zengamen_stop(flg);
}

void Zengamen::moveAway() {
    x = AWAY;
    y = AWAY;
}

void Zengamen::cancelTimeout() {
    if (timer != 0) env_.ticker.clearTimer(timer);
    timer = 0;
    timerFlg = 0;
}
