/*
 * Sets up everything one ad slot needs without a device: scripted web views, a clock moved by
 * hand, a recording browser and an owner that notes each callback as text. makeAd builds a slot on
 * these parts and leaves its view in `view`; loadedAd goes on to a slot whose first page has
 * arrived and whose records are emptied. The slot has to outlive the use of `view`, which is a
 * plain pointer into it.
 */
#pragma once
// One ad slot or panel part on scripted web views, with an owner that writes down its calls
// and a clock moved a second at a time.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/Ad.hpp"
#include "common/AdPanelPart.hpp"
#include "runtime/Clock.hpp"
#include "runtime/Stage.hpp"
#include "runtime/Ticker.hpp"
#include "runtime/offscreen/ScriptedWebViews.hpp"
#include "runtime/sys/RecordingBrowser.hpp"

using Calls = std::vector<std::string>;

class RecordingOwner : public AdOwner, public AdPanelHost {
public:
    void callBackAdOK(int32_t adNo) override { calls.push_back("OK" + std::to_string(adNo)); }
    void callBackAdNG(int32_t adNo) override { calls.push_back("NG" + std::to_string(adNo)); }
    bool adSuspended() const override { return suspended; }
    void call_zengamen_ok() override { calls.push_back("zengamen_ok"); }
    void call_zengamen_ng() override { calls.push_back("zengamen_ng"); }
    void call_zengamen_stop(int32_t) override { calls.push_back("zengamen_stop"); }
    void call_appJisha_stop(int32_t) override { calls.push_back("appJisha_stop"); }
    void _complete() override { calls.push_back("complete"); }
    void _error() override { calls.push_back("error"); }

    Calls take() {
        // The swap hands over the calls and leaves the list empty, so each take() returns only
        // what is new.
        Calls out;
        out.swap(calls);
        return out;
    }

    Calls calls;
    bool suspended = false;
};

class SlotFixture : public ::testing::Test {
protected:
    static constexpr const char* URL =
        "http://portal.test/ad/morunda/morunda_fotter.php?app_id=60&v_no=1.1.0";
    static constexpr int32_t NO = 4;

    std::unique_ptr<Ad> makeAd(std::string url = URL) {
        auto ad = std::make_unique<Ad>(owner, env, std::move(url), NO);
        // A second makeAd moves `view` to the newer slot; an older one is then reached through its
        // own webView.
        view = dynamic_cast<rt::ScriptedWebView*>(ad->webView.get());
        return ad;
    }

    // Seconds of the slot's timer (timers run between frames as well).
    void seconds(int n) {
        for (int i = 0; i < n; ++i) {
            // Steps of one second with the timers run after each, so a test can stop just before a
            // period ends: 39 seconds, then 1.
            clock.advance(1000);
            ticker.idle();
        }
    }

    bool shown(const Ad& ad) const {
        auto v = ad.webView->viewport();
        // Hidden means either no viewport or one parked at HIDDEN_Y. The second comparison matters
        // when adY itself holds that value.
        return v && v->y == ad.adY && v->y != Ad::HIDDEN_Y;
    }

    // Placed at (0, 860) 640 x 100 with a 40-second period and its first load answered.
    std::unique_ptr<Ad> loadedAd(bool started) {
        auto ad = makeAd();
        ad->_set(0, 860, 640, 100, 40);
        if (started) ad->_start();
        view->complete("ad");
        // Clears the reports and the first request, so that a test starts from empty lists.
        owner.take();
        view->takeLoads();
        return ad;
    }

    // The order of these members matters: they are built from top to bottom, and the ticker needs
    // the clock and the stage, env the parts above it.
    rt::Log log{rt::LogLevel::Off};
    rt::ManualClock clock;
    rt::Stage stage;
    rt::Ticker ticker{clock, stage};
    rt::ScriptedWebViews web{log};
    rt::RecordingBrowser browser{log};
    MyUtil util{browser, 1};
    rt::DeviceInfo device;
    AdEnv env{web, ticker, device, util, log, {"adnet.test", "www.adnet.test", "cm.adnet.test"}};
    RecordingOwner owner;
    rt::ScriptedWebView* view = nullptr;
};
