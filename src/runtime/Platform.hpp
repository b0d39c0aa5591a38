#pragma once
// Everything the game receives from the runtime, handed to Main at construction. The game
// reaches no service in any other way.

#include "Audio.hpp"
#include "Browser.hpp"
#include "Clock.hpp"
#include "DesignLibrary.hpp"
#include "Device.hpp"
#include "Http.hpp"
#include "ImageLibrary.hpp"
#include "Lifecycle.hpp"
#include "Log.hpp"
#include "Notifications.hpp"
#include "Stage.hpp"
#include "Store.hpp"
#include "Ticker.hpp"
#include "WebView.hpp"

namespace rt {

struct Platform {
    Log& log;
    Clock& clock;
    Ticker& ticker;
    Stage& stage;
    const ImageLibrary& images;
    const DesignLibrary& design;
    Store& store;
    Audio& audio;
    Http& http;
    Browser& browser;
    SchemeProbe& schemes;
    const DeviceInfo& device;
    Lifecycle& lifecycle;
    RemoteNotifier& notifications;
    // The app's own descriptor document, as text; empty when the app ships none.
    const std::string& appDescriptor;
    WebViews& web;
};

}  // namespace rt
