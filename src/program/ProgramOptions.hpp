#pragma once
// The command line of the morunda program.

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/Log.hpp"
#include "runtime/RuntimeOptions.hpp"
#include "runtime/Settings.hpp"

struct ServerHosts {
    std::string domain;
    std::string pushDomain;
};

struct ParsedOptions;

class ProgramOptions {
public:
    static ParsedOptions parse(int argc, const char* const* argv);

    std::string saveDir;
    std::optional<rt::DeviceInfo> device;
    std::optional<uint64_t> seed;
    std::optional<std::string> domain;
    std::optional<std::string> pushDomain;
    bool offscreen = false;
    bool control = false;
    // Offscreen runs with the real web engine (it needs an X display) instead of scripted views.
    bool webEngine = false;
    int frames = 0;
    std::string screenshot;
    std::optional<double> wallMs;
    // Offscreen: the real network instead of recorded requests, and the answer to the
    // notification permission question.
    bool network = false;
    std::optional<rt::RuntimeOptions::NotificationAnswer> notifications;
    rt::LogLevel logLevel = rt::LogLevel::Info;
    bool pauseMusicUnfocused = false;
    rt::RendererChoice renderer = rt::RendererChoice::Auto;
    std::string frameStats;
    bool firstFrameTime = false;
    bool factoryTime = false;

    // The hosts from the settings, each replaced by its flag when given; nothing (and `error`
    // set) when one is missing or not a plain host name.
    std::optional<ServerHosts> hosts(const rt::Settings& settings, std::string& error) const;
    // Whether the music pauses while the window has lost focus: the flag, else the player's
    // own setting "pause_music_unfocused" ("on" or "off"), else the shipped one; off when
    // none says. A value that is neither is left out, with `warning` saying so.
    bool musicPausesUnfocused(const rt::Settings& shipped, const rt::Settings& player,
                              std::string& warning) const;
    // What the backend needs; the window is called `title`.
    rt::RuntimeOptions runtimeOptions(const std::string& title) const;
};

// Either options to run with, or the code to end with at once (help, version, a bad flag; the
// text has been written already).
struct ParsedOptions {
    std::optional<ProgramOptions> options;
    int exitCode = 0;
};
