#pragma once
// The services an ad slot or panel stands on, gathered once by Main, and the settings that
// tell the ad network's pages from the rest of the web.
#include <string>

#include "common/MyUtil.hpp"
#include "runtime/Device.hpp"
#include "runtime/Log.hpp"
#include "runtime/Ticker.hpp"
#include "runtime/WebView.hpp"

struct AdMarkers {
    // A part of every address of the banner slots' ad network.
    std::string bannerMarker;
    // The network's home page without its scheme; links to it leave for the browser.
    std::string bannerHome;
    // A part of every address of the panels' ad network.
    std::string panelMarker;
};

struct AdEnv {
    rt::WebViews& web;
    rt::Ticker& ticker;
    const rt::DeviceInfo& device;
    MyUtil& util;
    rt::Log& log;
    AdMarkers markers;
};
