// The morunda program in a web page: the game on the browser backend. The page's data (art,
// sounds, design data, font, settings) lies under MORUNDA_WEB_DATA in the page's file system.
// The portal that serves the page serves the game's addresses too, so the page's own host is
// the game's domain; without one (a page opened from a file) the shipped settings'.

#include <exception>
#include <iostream>
#include <memory>
#include <random>

// Beside this file: the web build has no include root for the program's folder.
#include "MainControl.hpp"
#include "app/Main.hpp"
#include "runtime/Settings.hpp"
#include "runtime/browser/BrowserRuntime.hpp"

#ifndef MORUNDA_WEB_DATA
#define MORUNDA_WEB_DATA "/morunda"
#endif
#ifndef MORUNDA_WEB_FONT
#define MORUNDA_WEB_FONT MORUNDA_WEB_DATA "/fonts/font.ttf"
#endif

namespace {

constexpr const char* TITLE = "モルンダ";
constexpr const char* DATA = MORUNDA_WEB_DATA;

AppConfig makeConfig(const rt::Settings& settings) {
    AppConfig config;
    for (auto [key, field] :
         {std::pair{"ad_marker", &AppConfig::ad_marker}, std::pair{"ad_home", &AppConfig::ad_home},
          std::pair{"panel_ad_marker", &AppConfig::panel_ad_marker}}) {
        if (auto value = settings.get(key)) config.*field = *value;
    }
    // The browser hands the host well formed ("name:port", "[::1]:port"); a page opened from
    // a file has none.
    std::string host = rt::BrowserRuntime::pageHost();
    if (host.empty()) {
        std::cerr << "morunda: the page has no host; the settings' portal is used\n";
        host = settings.get("domain").value_or("");
    }
    config.domain = host;
    config.push_domain = host;
    config.seed = std::random_device{}();
    return config;
}

rt::RuntimeOptions runtimeOptions() {
    rt::RuntimeOptions r;
    r.windowTitle = TITLE;
    r.assetDir = DATA;
    r.designDir = std::string(DATA) + "/design";
    r.descriptorFile = std::string(DATA) + "/app.xml";
    r.fontFile = MORUNDA_WEB_FONT;
    r.logLevel = rt::LogLevel::Warn;
    return r;
}

// The page lives on after main returns: the game, its runtime and the driver's view of it.
struct Game {
    rt::BrowserRuntime runtime{runtimeOptions()};
    std::shared_ptr<Main> main;
    std::unique_ptr<MainControl> control;
};

}  // namespace

int main() {
    rt::Settings settings = rt::Settings::load(std::string(DATA) + "/settings.json");
    if (!settings.ok()) std::cerr << "morunda: settings: " << settings.error() << "\n";
    try {
        static Game* game = new Game;
        game->main = std::make_shared<Main>(game->runtime.platform(), makeConfig(settings));
        game->runtime.platform().stage.addChild(game->main);
        game->control = std::make_unique<MainControl>(*game->main);
        game->runtime.setControlTarget(game->control.get());
        game->runtime.start([] { std::cerr << "morunda: the game has ended\n"; });
    } catch (const std::exception& e) {
        std::cerr << "morunda: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
