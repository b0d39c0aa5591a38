// The morunda program: the game in a desktop window, or offscreen for a number of frames, a
// screenshot, or the automation driver on stdin and stdout.

#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <thread>

#include "app/Main.hpp"
#include "program/InstallLayout.hpp"
#include "program/MainControl.hpp"
#include "program/ProgramOptions.hpp"
#include "program/SaveFolder.hpp"
#include "runtime/Settings.hpp"
#include "runtime/StopSignals.hpp"
#include "runtime/offscreen/ControlDriver.hpp"
#include "runtime/offscreen/OffscreenRuntime.hpp"
#include "runtime/sdl/SdlRuntime.hpp"
#include "runtime/web/WebEngineViews.hpp"

namespace {

constexpr const char* TITLE = "モルンダ";

// Messages before the log exists: what they echo (paths, settings, flags) is escaped as the
// log's own lines are.
void say(const std::string& message) {
    std::cerr << "morunda: " << rt::escapeForLog(message) << "\n";
}

bool envSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// An installed program reads its data beside itself; the environment may point elsewhere.
const std::optional<std::filesystem::path>& installedData() {
    static const std::optional<std::filesystem::path> dir = InstallLayout::dataDirOfThisProgram();
    return dir;
}

// MORUNDA_SETTINGS_FILE lets a packaged build point at its own copy.
std::string settingsPath() {
    if (envSet("MORUNDA_SETTINGS_FILE")) return std::getenv("MORUNDA_SETTINGS_FILE");
    if (installedData()) return (*installedData() / "settings.json").string();
    return MORUNDA_SETTINGS_FILE;
}

// The player's own choices, in $XDG_CONFIG_HOME/morunda/settings.json; none when missing.
rt::Settings playerSettings() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    std::filesystem::path dir;
    if (config && *config == '/')
        dir = config;
    else if (home && *home)
        dir = std::filesystem::path(home) / ".config";
    else
        return {};
    const std::filesystem::path file = dir / "morunda" / "settings.json";
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return {};
    rt::Settings settings = rt::Settings::load(file.string());
    if (!settings.ok()) say(file.string() + ": " + settings.error());
    return settings;
}

// The hosts come from the shipped settings unless both flags name them.
std::optional<AppConfig> makeConfig(const ProgramOptions& o, const rt::Settings& settings) {
    std::string error;
    auto hosts = o.hosts(settings, error);
    if (!hosts) {
        say(error);
        return std::nullopt;
    }
    AppConfig config;
    for (auto [key, field] :
         {std::pair{"ad_marker", &AppConfig::ad_marker}, std::pair{"ad_home", &AppConfig::ad_home},
          std::pair{"panel_ad_marker", &AppConfig::panel_ad_marker}}) {
        if (auto value = settings.get(key)) config.*field = *value;
    }
    config.domain = hosts->domain;
    config.push_domain = hosts->pushDomain;
    config.seed = o.seed ? *o.seed : std::random_device{}();
    return config;
}

rt::RuntimeOptions runtimeOptions(const ProgramOptions& o, const rt::Settings& shipped) {
    rt::RuntimeOptions r = o.runtimeOptions(TITLE);
    std::string warning;
    r.pauseMusicUnfocused = o.musicPausesUnfocused(shipped, playerSettings(), warning);
    if (!warning.empty()) say(warning);
    if (installedData() && !envSet("MORUNDA_ASSET_DIR")) r.assetDir = installedData()->string();
    if (installedData() && !envSet("MORUNDA_DESIGN_DIR"))
        r.designDir = (*installedData() / "design").string();
    if (installedData() && !envSet("MORUNDA_APP_DESCRIPTOR"))
        r.descriptorFile = (*installedData() / "app.xml").string();
    return r;
}

// Main lets go of the runtime's services when it dies, so it must leave the stage (and die)
// before the runtime does.
struct MainOnStage {
    MainOnStage(rt::Stage& stage, std::shared_ptr<Main> main)
        : stage(stage), main(std::move(main)) {
        stage.addChild(this->main);
    }
    ~MainOnStage() { stage.removeChild(main.get()); }
    MainOnStage(const MainOnStage&) = delete;
    MainOnStage& operator=(const MainOnStage&) = delete;
    rt::Stage& stage;
    std::shared_ptr<Main> main;
};

// The installed program's web engine module, found from its own place; empty (the build's
// own module, or MORUNDA_WEB_MODULE) when it runs from its build folder.
std::string installedWebModule() {
    if (!installedData() || envSet("MORUNDA_WEB_MODULE")) return {};
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    const std::filesystem::path module =
        (program.parent_path() / MORUNDA_WEB_MODULE_FROM_PROGRAM).lexically_normal();
    return std::filesystem::is_regular_file(module, error) ? module.string() : std::string();
}

std::unique_ptr<rt::WebViews> webEngine(rt::Log& log) {
    static const std::string module = installedWebModule();
    return std::make_unique<rt::WebEngineViews>(log, module);
}

constexpr std::chrono::seconds TEARDOWN_BOUND{5};

// A disk that never answers must not keep the program from ending: past the bound, the last
// save is given up (said on stderr) and the program ends without waiting for it.
int endWithin(rt::Store& store, int code) {
    if (store.waitIdleFor(rt::LAST_SAVE_BOUND)) {
        // Saved: what is left (the web engine, the network, the sound) must not keep a game
        // that was asked to end from ending.
        std::thread([code] {
            std::this_thread::sleep_for(TEARDOWN_BOUND);
            std::fputs("morunda: the teardown did not finish in time; ending without it\n", stderr);
            std::_Exit(code);
        }).detach();
        return code;
    }
    std::cerr << "morunda: the last save did not finish within " << rt::LAST_SAVE_BOUND.count()
              << " s; ending without it\n";
    std::_Exit(1);
}

int runOffscreen(rt::RuntimeOptions options, const ProgramOptions& o, const AppConfig& config) {
    if (o.webEngine) {
        options.webViews = webEngine;
        options.realTimePace = true;
    }
    rt::OffscreenRuntime runtime(options);
    MainOnStage game(runtime.stage(), std::make_shared<Main>(runtime.platform(), config));
    if (o.control) {
        MainControl target(*game.main);
        rt::ControlDriver driver(runtime, target);
        return endWithin(runtime.store(), driver.run(std::cin, std::cout));
    }
    runtime.runFrames(o.frames);
    const int signal = rt::StopSignals::pending();
    runtime.log().info(signal ? std::string("exiting: signal ") + rt::StopSignals::name(signal)
                              : "exiting: " + std::to_string(o.frames) + " frames run");
    int code = 0;
    if (!o.screenshot.empty() && !runtime.screenshot(o.screenshot)) {
        say("cannot write the screenshot " + o.screenshot);
        code = 1;
    }
    // End as a closed window does, so the game saves.
    runtime.lifecycle().emit(rt::Lifecycle::Kind::Exiting);
    return endWithin(runtime.store(), code);
}

// For start-up measurements: the CLOCK_MONOTONIC time at which the first frame was shown.
void printNowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::cout << static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec << std::endl;
}

int runDesktop(rt::RuntimeOptions options, const ProgramOptions& o, const AppConfig& config,
               rt::FolderOwner* owner) {
    options.webViews = webEngine;
    rt::SdlRuntime runtime(options);
    // A later copy on this folder asks for this window instead of playing.
    if (owner) {
        if (std::string error = owner->listenForRaise(); !error.empty())
            runtime.platform().log.info("window: later copies cannot bring it forward: " + error);
        runtime.setRaiseRequests([owner] { return owner->takeRaiseRequests(); });
    }
    MainOnStage game(runtime.platform().stage, std::make_shared<Main>(runtime.platform(), config));
    if (!o.firstFrameTime && !o.factoryTime)
        return endWithin(runtime.platform().store, runtime.run());
    runtime.runOneFrame();
    printNowNs();
    // The frame in which the gate passes starts the screen and shows it without its cover.
    if (o.factoryTime) {
        constexpr int MOST_FRAMES = 24 * 60;
        for (int i = 0; i < MOST_FRAMES && !game.main->fpsOkFlg; ++i) runtime.runOneFrame();
        if (!game.main->fpsOkFlg) return endWithin(runtime.platform().store, 1);
        printNowNs();
        runtime.platform().log.info("exiting: the factory screen is shown (--factory-time)");
    } else {
        runtime.platform().log.info("exiting: the first frame is shown (--first-frame-time)");
    }
    // End as a closed window does, so the game saves.
    runtime.platform().lifecycle.emit(rt::Lifecycle::Kind::Exiting);
    return endWithin(runtime.platform().store, 0);
}

}  // namespace

int main(int argc, char** argv) {
    // However the program ends, it says why: a signal ends it as a closed window does, and a
    // fault that ends it at once is named before it does.
    rt::StopSignals::install();
    std::set_terminate([] {
        std::fputs("morunda: exiting on a fatal fault (std::terminate)\n", stderr);
        std::abort();
    });
    auto parsed = ProgramOptions::parse(argc, argv);
    if (!parsed.options) return parsed.exitCode;
    ProgramOptions& o = *parsed.options;
    rt::Settings settings = rt::Settings::load(settingsPath());
    if (!settings.ok()) {
        // Both hosts on the command line make the shipped file unnecessary.
        if (!o.domain || !o.pushDomain) say("settings: " + settings.error());
        settings = {};
    }
    for (const auto& w : settings.warnings()) say(w);
    auto config = makeConfig(o, settings);
    if (!config) return 2;
    // Outlives the runtime, so that a temporary folder goes only once the last save is done.
    SaveFolder saves;
    if (std::string error = saves.prepare(o.saveDir, o.offscreen); !error.empty()) {
        say(error);
        return 2;
    }
    std::string claim;
    if (!saves.claim(!o.offscreen, claim)) {
        std::cerr << "morunda: " << claim << "\n";
        return 1;
    }
    if (!claim.empty()) std::cerr << "morunda: " << claim << "\n";
    o.saveDir = saves.path();
    if (saves.temporary() && o.logLevel <= rt::LogLevel::Info)
        say("no --save-dir: this run saves in " + saves.path() + ", removed at the end");
    try {
        const rt::RuntimeOptions options = runtimeOptions(o, settings);
        return o.offscreen ? runOffscreen(options, o, *config)
                           : runDesktop(options, o, *config, saves.owner());
    } catch (const std::exception& e) {
        say(e.what());
        return 1;
    }
}
