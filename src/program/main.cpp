// The morunda program: the game in a desktop window, or offscreen for a number of frames, a
// screenshot, or the automation driver on stdin and stdout.

#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <random>

#include "app/Main.hpp"
#include "program/MainControl.hpp"
#include "program/ProgramOptions.hpp"
#include "program/SaveFolder.hpp"
#include "runtime/Settings.hpp"
#include "runtime/offscreen/ControlDriver.hpp"
#include "runtime/offscreen/OffscreenRuntime.hpp"
#include "runtime/sdl/SdlRuntime.hpp"

namespace {

constexpr const char* TITLE = "モルンダ";

// MORUNDA_SETTINGS_FILE lets a packaged build point at its own copy.
std::string settingsPath() {
    const char* env = std::getenv("MORUNDA_SETTINGS_FILE");
    return env && *env ? env : MORUNDA_SETTINGS_FILE;
}

// The hosts come from the shipped settings unless both flags name them.
std::optional<AppConfig> makeConfig(const ProgramOptions& o) {
    rt::Settings settings;
    if (!o.domain || !o.pushDomain) {
        settings = rt::Settings::load(settingsPath());
        if (!settings.ok()) std::cerr << "morunda: settings: " << settings.error() << "\n";
        for (const auto& w : settings.warnings()) std::cerr << "morunda: " << w << "\n";
    }
    std::string error;
    auto hosts = o.hosts(settings, error);
    if (!hosts) {
        std::cerr << "morunda: " << error << "\n";
        return std::nullopt;
    }
    AppConfig config;
    config.domain = hosts->domain;
    config.push_domain = hosts->pushDomain;
    config.seed = o.seed ? *o.seed : std::random_device{}();
    return config;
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

// A disk that never answers must not keep the program from ending: past the bound, the last
// save is given up (said on stderr) and the program ends without waiting for it.
int endWithin(rt::Store& store, int code) {
    if (store.waitIdleFor(rt::LAST_SAVE_BOUND)) return code;
    std::cerr << "morunda: the last save did not finish within " << rt::LAST_SAVE_BOUND.count()
              << " s; ending without it\n";
    std::_Exit(1);
}

int runOffscreen(const ProgramOptions& o, const AppConfig& config) {
    rt::OffscreenRuntime runtime(o.runtimeOptions(TITLE));
    MainOnStage game(runtime.stage(), std::make_shared<Main>(runtime.platform(), config));
    if (o.control) {
        MainControl target(*game.main);
        rt::ControlDriver driver(runtime, target);
        return endWithin(runtime.store(), driver.run(std::cin, std::cout));
    }
    runtime.runFrames(o.frames);
    int code = 0;
    if (!o.screenshot.empty() && !runtime.screenshot(o.screenshot)) {
        std::cerr << "morunda: cannot write the screenshot " << o.screenshot << "\n";
        code = 1;
    }
    // End as a closed window does, so the game saves.
    runtime.lifecycle().emit(rt::Lifecycle::Kind::Exiting);
    return endWithin(runtime.store(), code);
}

int runDesktop(const ProgramOptions& o, const AppConfig& config) {
    rt::SdlRuntime runtime(o.runtimeOptions(TITLE));
    MainOnStage game(runtime.platform().stage, std::make_shared<Main>(runtime.platform(), config));
    return endWithin(runtime.platform().store, runtime.run());
}

}  // namespace

int main(int argc, char** argv) {
    auto parsed = ProgramOptions::parse(argc, argv);
    if (!parsed.options) return parsed.exitCode;
    ProgramOptions& o = *parsed.options;
    auto config = makeConfig(o);
    if (!config) return 2;
    // Outlives the runtime, so that a temporary folder goes only once the last save is done.
    SaveFolder saves;
    if (std::string error = saves.prepare(o.saveDir, o.offscreen); !error.empty()) {
        std::cerr << "morunda: " << error << "\n";
        return 2;
    }
    o.saveDir = saves.path();
    if (saves.temporary() && o.logLevel <= rt::LogLevel::Info)
        std::cerr << "morunda: no --save-dir: this run saves in " << saves.path()
                  << ", removed at the end\n";
    try {
        return o.offscreen ? runOffscreen(o, *config) : runDesktop(o, *config);
    } catch (const std::exception& e) {
        std::cerr << "morunda: " << e.what() << "\n";
        return 1;
    }
}
