#pragma once
// What a backend needs to know to start: the device it plays, where the data lives, and the
// few switches of a run. Filled from the command line by the program.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Device.hpp"
#include "Log.hpp"
#include "Renderer.hpp"

namespace rt {

class WebViews;

// The window's renderer: chosen by what the machine has, or forced.
enum class RendererChoice : uint8_t { Auto, Software, Gpu };

struct RuntimeOptions {
    // The device played: its screen in pixels and its system. The desktop window takes its
    // shape, scaled to fit the desktop.
    DeviceInfo device;
    // Whether `device` was given (a --device flag); otherwise the desktop backend describes
    // this machine and opens a 2:3 window.
    bool deviceGiven = false;
    // Where the save records live; empty for the default folder.
    std::string saveDir;
    // The built assets (images/, sounds/) and the design data.
    std::string assetDir;
    std::string designDir;
    // The text font: a file, or empty to look `fontFamily` up through fontconfig (with the
    // packaged file as the fallback).
    std::string fontFile;
    std::string fontFamily;
    // The app's descriptor document (Platform::appDescriptor).
    std::string descriptorFile;
    std::string windowTitle = "runtime";
    // The window's icon (a PNG); empty for <assetDir>/icons/window.png.
    std::string windowIcon;
    // Desktop only: the music pauses while the window has lost focus.
    bool pauseMusicUnfocused = false;
    RenderQuality quality = RenderQuality::Low;
    RendererChoice renderer = RendererChoice::Auto;
    // Desktop only: a file that receives each frame's process CPU time at exit (empty: none).
    std::string frameStatsFile;
    LogLevel logLevel = LogLevel::Info;
    // Offscreen only: the wall clock at start (ms since the epoch), the URL schemes the probe
    // reports as installed, and whether every frame is rendered (else only for screenshots).
    double wallStartMs = 1.7e12;
    std::vector<std::string> installedSchemes;
    bool renderEveryFrame = false;
    // Offscreen only: the web views' engine; unset, the scripted views without an engine.
    std::function<std::unique_ptr<WebViews>(Log&)> webViews;
    // Offscreen only: runFrames keeps the virtual clock from running ahead of the real one
    // (a real web engine needs real time to load).
    bool realTimePace = false;
    // Offscreen only: HTTP over the real network instead of recorded requests that nobody
    // answers, and the player's answer when notifications ask for permission (Ask: the
    // system alert asks, as in a window, for a driver to answer).
    bool realNetwork = false;
    enum class NotificationAnswer { Allow, Deny, Unsupported, Ask };
    NotificationAnswer notificationAnswer = NotificationAnswer::Deny;
};

// The descriptor's text; empty, with a log line, when it cannot be read.
std::string loadAppDescriptor(const std::string& path, Log& log);

// The folders and font family the build put in place; used when the options leave them empty.
RuntimeOptions withDefaultPaths(RuntimeOptions options);

}  // namespace rt
