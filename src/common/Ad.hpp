#pragma once
// One banner ad slot: a web view over the stage showing one ad page of the portal. It loads
// ahead of time, shows only a page that loaded well while its owner wants it and nothing has
// paused it, reloads on its period and retries 10 seconds after a failure, and sends a link
// touched on a loaded page to the system browser instead of following it in the small view
// (a page leaving without the player's touch stays put instead).
// Every change between shown and hidden goes to the owner by the slot's number.
#include <cstdint>
#include <memory>
#include <string>

#include "common/AdEnv.hpp"
#include "common/AdOwner.hpp"
#include "common/AdWebSlot.hpp"
#include "runtime/DisplayObject.hpp"
#include "runtime/Geometry.hpp"

class Ad : public AdWebSlot {
public:
    static constexpr int32_t HIDDEN_Y = -1000;
    static constexpr int32_t FOOTER_HEIGHT = 100;

    // `url` already carries a query part.
    Ad(AdOwner& oya, AdEnv& env, std::string url, int32_t AdNo);
    ~Ad();
    Ad(const Ad&) = delete;
    Ad& operator=(const Ad&) = delete;

    void _set(double x, double y, double w, double h, int32_t reloadSec);
    void _setOnly(double x, double y, double w, double h, int32_t reloadSec);
    void _set(const rt::Rect& r, int32_t reloadSec) { _set(r.x, r.y, r.w, r.h, reloadSec); }
    void _setOnly(const rt::Rect& r, int32_t reloadSec) { _setOnly(r.x, r.y, r.w, r.h, reloadSec); }
    // Another place for the slot, as shown or hidden as it was: no reload, no callback.
    void _move(const rt::Rect& r);
    void _start();
    void _stop();
    void _chudan();
    void _onActive();
    void _reload();
    // A banner 100 high across the bottom edge of the device's screen.
    void _setDisplayFotter(int32_t reloadSec);
    // The footer's place again, for the device's screen as it is now.
    void moveDisplayFotter();
    // The footer's rectangle for a screen of w x h pixels.
    static rt::Rect footerRect(int screenWidth, int screenHeight);
    // A marker's rectangle in the coordinates of `root` (its screen or popup, which sits at
    // the origin while shown), whether or not the marker is visible.
    static rt::Rect markerRect(const rt::DisplayObject& marker, const rt::DisplayObject& root);
    // Whether a page of this title is an error page.
    static bool isErrorTitle(const std::string& title);
    // A loaded ad's page leaving for `change`: cancelled, and opened in the browser when the
    // player's touch did it; otherwise logged once (`logged`) as `who`'s.
    static void leaveForBrowser(rt::LocationChange& change, AdEnv& env, bool& logged,
                                const std::string& who);

    AdOwner& oya;
    const int32_t AdNo;
    int32_t reload_sec = 0;
    const int32_t reload_sec_ng = 10;
    rt::TimerId timer = 0;
    int32_t timerFlg = 0;
    int32_t timerCnt = 0;

private:
    void show();
    void hide();
    void startTimer();
    void stopTimer();
    void onTick();
    void onComplete();
    void onError();
    void onLocationChanging(rt::LocationChange& change);

    AdEnv& env_;
    bool untouchedLeaveLogged_ = false;
};
