/*
 * Turns the command line into a ProgramOptions and then answers the start-up's questions about it.
 * parse() lets CLI11 fill locals and members, with the check functions here vetting the text on
 * the way. It then converts that text to typed values, lets --control, --frames and --screenshot
 * imply an offscreen run, and only after that tests which flags may go together. A failure gives
 * no options but an exit code, its message already written. Later, hosts() and
 * musicPausesUnfocused() merge the flags with the settings, and runtimeOptions() copies out what
 * the backend needs.
 */
#include "program/ProgramOptions.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <iostream>
#include <map>

#include "program/HostName.hpp"
#include "runtime/sys/DeviceFacts.hpp"

namespace {

// The keys serve twice: as the values --renderer accepts, and as the lookup once parsing is done.
// A new choice added here is therefore accepted and converted together, but the help's type name
// is a separate text.
const std::map<std::string, rt::RendererChoice> RENDERERS = {
    {"auto", rt::RendererChoice::Auto},
    {"software", rt::RendererChoice::Software},
    {"gpu", rt::RendererChoice::Gpu},
};

const std::map<std::string, rt::LogLevel> LOG_LEVELS = {
    {"debug", rt::LogLevel::Debug}, {"info", rt::LogLevel::Info}, {"warn", rt::LogLevel::Warn},
    {"error", rt::LogLevel::Error}, {"off", rt::LogLevel::Off},
};

// CLI11 takes an empty string from a check as a pass and anything else as the error text. hosts()
// also uses this wording for a bad host in the settings.
std::string checkHost(const std::string& host) {
    return isHostName(host)
               ? std::string()
               : "\"" + host + "\" is not a host name (letters, digits, '.', '-', optional :port)";
}

// The help's last part: what the options do not say.
constexpr const char* FOOTER =
    "In the window: F11 or Alt+Enter switches fullscreen, Ctrl+Q quits (saving first, as closing\n"
    "the window does), the mouse wheel or two fingers on a touchpad scroll the floor list.\n"
    "\n"
    "Progress is saved in $XDG_DATA_HOME/morunda/ (~/.local/share/morunda/ when that is unset)\n"
    "unless --save-dir says elsewhere. Your own settings, such as \"pause_music_unfocused\":\n"
    "\"on\", go in $XDG_CONFIG_HOME/morunda/settings.json (~/.config/morunda/settings.json).\n";

// A check whose text stays out of the help: the option's own description says its values.
CLI::Validator plain(CLI::Validator check) {
    check.description("");
    return check;
}

// No phone or window is longer than this many times its width (or wider than its height): a
// shape past it would make the visible area, and all that is sized by it, run away.
constexpr int MAX_SIDE_RATIO = 4;

// Parses only to judge; parse() calls rt::parseDevice again to keep the result. A text that cannot
// be parsed is answered with the parser's own error.
std::string checkDevice(const std::string& given) {
    rt::DeviceParse parsed = rt::parseDevice(given);
    if (!parsed.device) return parsed.error;
    int w = parsed.device->screenWidth, h = parsed.device->screenHeight;
    // Multiplying the short side keeps the limit exact, where an integer division would round
    // down. 640x1136 passes, as 1136 is at most 2560; 100x450 fails, as 450 is over 400, though
    // 450 / 100 would give 4.
    if (std::max(w, h) > MAX_SIDE_RATIO * std::min(w, h))
        return "\"" + given + "\": no screen is shaped like that; one side may be at most " +
               std::to_string(MAX_SIDE_RATIO) + " times the other";
    return {};
}

// The whole range of a 64-bit seed, digits only: no sign, no wrap-around, no rounding.
std::optional<uint64_t> parseSeed(const std::string& given) {
    uint64_t value = 0;
    const char* end = given.data() + given.size();
    bool digits =
        std::all_of(given.begin(), given.end(), [](char c) { return c >= '0' && c <= '9'; });
    // The empty text needs its own test, because all_of is true for an empty range.
    if (given.empty() || !digits) return std::nullopt;
    // Digits alone can still be too large: 18446744073709551615 fits, while one more makes
    // from_chars report result_out_of_range, and the seed is refused instead of wrapping to 0.
    auto [ptr, ec] = std::from_chars(given.data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::string checkSeed(const std::string& given) {
    // This tests whether there is a value, not what it is, so a seed of 0 passes.
    return parseSeed(given)
               ? std::string()
               : "\"" + given + "\" is not a whole number from 0 to " + std::to_string(UINT64_MAX);
}

// An empty saveDir means that the flag was not given, so an explicit --save-dir "" is refused
// here; otherwise it would silently select the default or a temporary folder.
std::string checkSaveDir(const std::string& given) {
    return given.empty() ? "the save folder must not be empty" : std::string();
}

using Answer = rt::RuntimeOptions::NotificationAnswer;
const std::map<std::string, Answer> NOTIFICATION_ANSWERS = {{"allow", Answer::Allow},
                                                            {"deny", Answer::Deny},
                                                            {"unsupported", Answer::Unsupported},
                                                            {"ask", Answer::Ask}};

// Rules between flags that CLI11 cannot say.
std::string checkCombination(const ProgramOptions& o, bool framesGiven) {
    // framesGiven comes from the option's count, since --frames 0 leaves o.frames at its default
    // and could not be told from no flag at all.
    if (o.control && (framesGiven || !o.screenshot.empty()))
        return "--frames and --screenshot do not go with --control (use its commands)";
    if (o.wallMs && !o.offscreen) return "--wall-ms needs --offscreen or --control";
    // A double can also hold infinity or NaN, and the option itself has no range check to keep
    // them out.
    if (o.wallMs && !std::isfinite(*o.wallMs)) return "--wall-ms must be a finite number";
    // The window always uses the network and asks the player with a dialog.
    if (o.network && !o.offscreen) return "--network needs --offscreen or --control";
    if (o.notifications && !o.offscreen) return "--notifications needs --offscreen or --control";
    // offscreen may have been implied by another flag: --first-frame-time with --frames 10 ends
    // here, although --offscreen was never typed.
    if (o.firstFrameTime && o.offscreen) return "--first-frame-time needs the window";
    if (o.factoryTime && o.offscreen) return "--factory-time needs the window";
    if (o.factoryTime && o.firstFrameTime) return "--factory-time prints the first frame too";
    return {};
}

}  // namespace

// The order matters: CLI11's parse, then the conversions, then the implied offscreen flag, then
// the combination rules that rely on it.
ParsedOptions ProgramOptions::parse(int argc, const char* const* argv) {
    ProgramOptions o;
    // These hold the raw text until parsing has succeeded. logLevel and renderer start with valid
    // names because they are looked up even when their flags are absent; the others are read only
    // when their option was counted.
    std::string device, logLevel = "info", notifications, renderer = "auto";
    std::string seed;
    std::string domain, pushDomain;
    double wallMs = 0;

    CLI::App app{"モルンダ: a chocolate factory of thirteen floors", "morunda"};
    app.footer(FOOTER);
    app.set_version_flag("--version", std::string("morunda ") + MORUNDA_VERSION);
    app.add_option("--save-dir", o.saveDir,
                   "folder of the save record (a run without a window and without this flag "
                   "plays on a new temporary folder, removed at the end)")
        ->type_name("DIR")
        ->check(checkSaveDir);
    // The option's handle is kept so that count() can later tell a given flag from an absent one,
    // which the bound string alone does not show.
    auto* deviceOpt = app.add_option("--device", device, "device played, e.g. 640x1136:iOS")
                          ->type_name("WxH:OS")
                          ->check(checkDevice);
    auto* seedOpt = app.add_option("--seed", seed, "seed of the game's random numbers")
                        ->type_name("UINT64")
                        ->check(checkSeed);
    auto* domainOpt = app.add_option("--domain", domain, "portal server host")
                          ->type_name("HOST")
                          ->check(checkHost);
    auto* pushOpt = app.add_option("--push-domain", pushDomain, "push server host")
                        ->type_name("HOST")
                        ->check(checkHost);
    app.add_flag("--offscreen", o.offscreen, "run without a window");
    auto* framesOpt =
        app.add_option("--frames", o.frames, "frames to run offscreen (0 to 100000000), then exit")
            ->type_name("N")
            ->check(plain(CLI::Range(0, 100000000)));
    app.add_option("--screenshot", o.screenshot, "write the visible area as PNG after the frames")
        ->type_name("FILE");
    app.add_flag("--web-engine", o.webEngine,
                 "offscreen: load the ads in the real web engine (needs an X display)");
    app.add_flag("--control", o.control, "read JSON commands on stdin (implies --offscreen)");
    auto* wallOpt =
        app.add_option("--wall-ms", wallMs, "offscreen wall clock at start (ms since 1970)")
            ->type_name("MS");
    app.add_flag("--network", o.network,
                 "offscreen: send HTTP requests for real (off: recorded, never answered)");
    auto* notifyOpt =
        app.add_option("--notifications", notifications,
                       "offscreen: the player's answer when asked for notifications (default "
                       "deny; ask: the system's alert asks, and the driver answers it)")
            ->check(plain(CLI::IsMember(NOTIFICATION_ANSWERS)))
            ->type_name("allow|deny|unsupported|ask");
    app.add_option("--log-level", logLevel,
                   "what stderr shows: debug, info (the default), warn, error or off")
        ->type_name("LEVEL")
        ->check(plain(CLI::IsMember(LOG_LEVELS)));
    app.add_flag("--pause-music-unfocused", o.pauseMusicUnfocused,
                 "pause the music while the window has lost focus");
    app.add_option("--renderer", renderer,
                   "auto (a GPU renderer, or software where OpenGL is a software rasteriser), "
                   "software or gpu")
        ->type_name("auto|software|gpu")
        ->check(plain(CLI::IsMember(RENDERERS)));
    app.add_option("--frame-stats", o.frameStats, "window: write each frame's CPU time here")
        ->type_name("FILE");
    app.add_flag("--first-frame-time", o.firstFrameTime,
                 "window: print the monotonic clock (ns) once the first frame is shown, then end "
                 "(for start-up measurements)");
    app.add_flag("--factory-time", o.factoryTime,
                 "window: print the monotonic clock (ns) once the first frame is shown, then "
                 "once the factory screen has started (past the frame-rate gate), then end");

    try {
        // The variables bound above are written and the checks run in here; the first problem
        // leaves as an exception. Help and version requests do so too, and both derive from
        // ParseError, so their handlers must stand before the general one.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // For a help request, exit() prints the text and returns 0, so the program ends as a
        // success.
        return {std::nullopt, app.exit(e)};
    } catch (const CLI::CallForVersion& e) {
        return {std::nullopt, app.exit(e)};
    } catch (const CLI::ParseError& e) {
        std::cerr << "morunda: " << rt::escapeForLog(e.what())
                  << "\n(morunda --help lists the options)\n";
        return {std::nullopt, 2};
    }

    // checkDevice has already accepted this text, so the second parse yields a device. Without the
    // flag o.device stays empty, and the backend's own default applies.
    if (deviceOpt->count() > 0) o.device = rt::parseDevice(device).device;
    if (seedOpt->count() > 0) o.seed = parseSeed(seed);
    if (domainOpt->count() > 0) o.domain = domain;
    if (pushOpt->count() > 0) o.pushDomain = pushDomain;
    if (wallOpt->count() > 0) o.wallMs = wallMs;
    if (notifyOpt->count() > 0) o.notifications = NOTIFICATION_ANSWERS.at(notifications);
    // at() finds its key here: the text is either the initial name or one that IsMember let
    // through.
    o.logLevel = LOG_LEVELS.at(logLevel);
    o.renderer = RENDERERS.at(renderer);
    // The automation driver and a screenshot run only make sense without a window.
    if (o.control || framesOpt->count() > 0 || !o.screenshot.empty()) o.offscreen = true;
    // Must follow the line that implies offscreen, or --control with --wall-ms would be refused
    // for lacking --offscreen.
    if (std::string err = checkCombination(o, framesOpt->count() > 0); !err.empty()) {
        std::cerr << "morunda: " << rt::escapeForLog(err) << "\n";
        return {std::nullopt, 2};
    }
    return {std::move(o), 0};
}

std::optional<ServerHosts> ProgramOptions::hosts(const rt::Settings& settings,
                                                 std::string& error) const {
    // One row per host ties the settings key, the flag, the parsed value and the target field
    // together. `given` refers to this object's member and is not a copy.
    struct Entry {
        const char* key;
        const char* flag;
        const std::optional<std::string>& given;
        std::string ServerHosts::*field;
    };
    const Entry entries[] = {
        {"domain", "--domain", domain, &ServerHosts::domain},
        {"push_domain", "--push-domain", pushDomain, &ServerHosts::pushDomain},
    };
    ServerHosts hosts;
    for (const Entry& e : entries) {
        // A flag wins outright and the settings are then not asked, so with both flags given even
        // empty settings are enough.
        std::optional<std::string> value = e.given ? e.given : settings.get(e.key);
        if (!value) {
            error = std::string("no \"") + e.key + "\" in the settings and no " + e.flag;
            return std::nullopt;
        }
        // parse() has already checked hosts that came from flags, so the message speaks of the
        // setting.
        if (!isHostName(*value)) {
            error = std::string("setting \"") + e.key + "\": " + checkHost(*value);
            return std::nullopt;
        }
        hosts.*e.field = *value;
    }
    return hosts;
}

bool ProgramOptions::musicPausesUnfocused(const rt::Settings& shipped, const rt::Settings& player,
                                          std::string& warning) const {
    // The flag can only switch the pause on; leaving it out does not mean "off" but passes the
    // question to the settings.
    if (pauseMusicUnfocused) return true;
    for (const rt::Settings* settings : {&player, &shipped}) {
        const std::optional<std::string> value = settings->get("pause_music_unfocused");
        if (!value) continue;
        if (*value == "on" || *value == "off") return *value == "on";
        // No return here: the search goes on to the next settings. With "yes" from the player and
        // "on" shipped, the result is true and the warning names "yes"; if both are bad, the
        // shipped value's warning replaces the player's.
        warning = "setting \"pause_music_unfocused\" is \"" + *value + "\", not \"on\" or \"off\"";
    }
    return false;
}

// Optional values are copied only when present, so that the defaults of rt::RuntimeOptions survive
// otherwise.
rt::RuntimeOptions ProgramOptions::runtimeOptions(const std::string& title) const {
    rt::RuntimeOptions r;
    if (device) r.device = *device;
    r.deviceGiven = device.has_value();
    r.saveDir = saveDir;
    r.windowTitle = title;
    r.logLevel = logLevel;
    // Only the flag's share of the answer; the desktop program's start-up overwrites it with the
    // result of musicPausesUnfocused().
    r.pauseMusicUnfocused = pauseMusicUnfocused;
    r.renderer = renderer;
    r.frameStatsFile = frameStats;
    if (wallMs) r.wallStartMs = *wallMs;
    r.realNetwork = network;
    if (notifications) r.notificationAnswer = *notifications;
    return r;
}
