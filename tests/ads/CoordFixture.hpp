#pragma once
// Main on the offscreen runtime with scripted web views: the slots and panels it owns, the
// views behind them found by their pages, and the factory screen with the game under way.
#include "../shell/ShellFixture.hpp"
#include "ads/Appjisha.hpp"
#include "ads/Zengamen.hpp"
#include "factory/GameScene.hpp"
#include "records/DataScene.hpp"
#include "runtime/offscreen/ScriptedWebViews.hpp"
#include "runtime/sys/RecordingBrowser.hpp"
#include "shop/ShopScene.hpp"

class CoordTest : public ShellTest {
protected:
    // The game under way; `fullScreenAd`: a later launch, whose factory start brings the ad.
    void startFactory(bool fullScreenAd = false, rt::DeviceInfo device = {}) {
        start(device);
        main->economy.gameStartFlg = 1;
        main->economy.tutoFlg = 7;
        if (fullScreenAd) main->so.set("pushFirst", rt::Value(int32_t{1}));
        main->toGame();
        passGate();
        runtime->runFrames(2);  // the offline calculation: overlay, then earnings
    }

    GameScene& scene() { return dynamic_cast<GameScene&>(*main->currentScreen()); }
    rt::ScriptedWebViews& web() { return *runtime->scriptedWeb(); }
    // The view behind a slot or panel, by a part of its page's address.
    rt::ScriptedWebView& view(std::string_view page) {
        rt::ScriptedWebView* v = web().find(page);
        if (!v) throw std::runtime_error("no web view of " + std::string(page));
        return *v;
    }
    rt::ScriptedWebView& footer() { return view("morunda_fotter"); }
    rt::ScriptedWebView& panelAd() { return view("app_cm/300x250_disp"); }
    rt::ScriptedWebView& ownApps() { return view("prof/index.php"); }

    // Shown: a viewport on the stage with some area.
    static bool shows(const rt::WebView& v) {
        auto r = v.viewport();
        return r && !r->empty() && r->y > -1000 && v.pixels();
    }
    static rt::Rect area(const rt::WebView& v) { return v.viewport().value_or(rt::Rect{}); }

    void tapObject(const rt::DisplayObject& obj) {
        rt::Rect box = obj.stageBounds();
        rt::Point centre{box.x + box.w / 2, box.y + box.h / 2};
        runtime->pointerDown(centre);
        runtime->pointerUp(centre);
    }
    void suspendFor(double seconds) {
        runtime->lifecycle().emit(rt::Lifecycle::Kind::Deactivate);
        runtime->clock().addWall(seconds * 1000);
        runtime->lifecycle().emit(rt::Lifecycle::Kind::Activate);
    }
};
