#pragma once
// What the program and the web engine module (morunda_webkit, loaded with dlopen) share: the
// module's one entry point and how it writes to the log. The module links nothing of the
// runtime but its headers, so it carries no second copy of it.

#include <functional>
#include <string>

#include "runtime/Log.hpp"
#include "runtime/WebView.hpp"
#include "runtime/web/WebProcessWatch.hpp"

namespace rt {

using WebLogSink = std::function<void(LogLevel level, const std::string& line)>;

}  // namespace rt

// Makes the engine's web views; the caller owns them. The engine itself starts at its pumps.
namespace rt {

// Set before the engine's libraries start: X11 (the game's window system), no accessibility
// bus, no compositing or DMA-BUF renderer (no GPU is assumed).
constexpr const char* WEB_ENGINE_ENV[][2] = {
    {"GDK_BACKEND", "x11"},
    {"NO_AT_BRIDGE", "1"},
    // The sandboxed web processes would look for an accessibility bus proxy that exists only
    // beside a desktop's bus, and warn once each; pages drawn into the game reach no screen
    // reader anyway.
    {"WEBKIT_A11Y_BUS_ADDRESS", ""},
    {"GTK_A11Y", "none"},
    {"WEBKIT_DISABLE_COMPOSITING_MODE", "1"},
    {"WEBKIT_DISABLE_DMABUF_RENDERER", "1"},
};

}  // namespace rt

extern "C" {
// Starts GTK; false without a display. Safe to call from the thread that loaded the module,
// once, before any other call; later calls give the first answer.
using MorundaWebPrepareFn = bool (*)();
bool morunda_web_prepare();
// `budget`: what a web process may take (null: the defaults).
using MorundaWebCreateFn = rt::WebViews* (*)(const rt::WebLogSink* log,
                                             const rt::WebProcessBudget* budget);
rt::WebViews* morunda_web_create(const rt::WebLogSink* log, const rt::WebProcessBudget* budget);
}
