#pragma once
// What a backend needs to know to start: the device it plays, where the data lives, and the
// few switches of a run. Filled from the command line by the program.

#include <string>
#include <vector>

#include "Device.hpp"
#include "Log.hpp"
#include "Renderer.hpp"

namespace rt {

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
    std::string windowTitle = "runtime";
    // The window's icon (a PNG); empty for <assetDir>/icons/window.png.
    std::string windowIcon;
    // Desktop only: the music pauses while the window has lost focus.
    bool pauseMusicUnfocused = false;
    RenderQuality quality = RenderQuality::Low;
    LogLevel logLevel = LogLevel::Info;
    // Offscreen only: the wall clock at start (ms since the epoch), the URL schemes the probe
    // reports as installed, and whether every frame is rendered (else only for screenshots).
    double wallStartMs = 1.7e12;
    std::vector<std::string> installedSchemes;
    bool renderEveryFrame = false;
};

// The folders and font family the build put in place; used when the options leave them empty.
RuntimeOptions withDefaultPaths(RuntimeOptions options);

}  // namespace rt
