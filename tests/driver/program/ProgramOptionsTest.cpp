/*
 * Checks how a command line becomes program options, and how those options combine with settings
 * files into what the runtime is given. A parse yields either options or an exit code: 0 when the
 * call was only for information, 2 when the line was refused. Accepted options are then turned
 * into runtime options, hosts and the music choice, with flags ranking above settings. Host names
 * follow one set of rules wherever they come from, so the host check is tested here as well.
 */
#include "program/ProgramOptions.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "program/HostName.hpp"

namespace {

// Puts a program name in front, as argv[0] would have it, so the cases list just the flags. The
// vector is taken by value because of that insertion.
ParsedOptions parse(std::vector<const char*> args) {
    args.insert(args.begin(), "morunda");
    return ProgramOptions::parse(static_cast<int>(args.size()), args.data());
}

// A host is dot-separated labels with an optional port. Empty labels, hyphens at a label's edge,
// and any scheme, user, path or query are refused. Port 1 passes, while 0 and 65536 fall just
// outside the range of 1 to 65535.
TEST(HostName, LetsThroughOnlyPlainHostNames) {
    struct Case {
        const char* host;
        bool ok;
    };
    const Case cases[] = {
        {"portal.morunda.example", true},
        {"localhost", true},
        {"127.0.0.1:8080", true},
        {"a-b.example:1", true},
        {"", false},
        {"portal.example/evil", false},
        {"portal.example?x=1", false},
        {"user@portal.example", false},
        {"portal example", false},
        {"portal..example", false},
        {".portal.example", false},
        {"portal.example.", false},
        {"-portal.example", false},
        {"portal-.example", false},
        {"portal.example:", false},
        {"portal.example:0", false},
        {"portal.example:65536", false},
        {"portal.example:80:80", false},
        {"ポータル.example", false},
        {"http://portal.example", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isHostName(c.host), c.ok) << c.host;
    // A label may have 63 characters, the DNS limit; the 64th makes it invalid.
    EXPECT_TRUE(isHostName(std::string(63, 'a') + ".example"));
    EXPECT_FALSE(isHostName(std::string(64, 'a') + ".example"));
}

// The flags have to agree with each other for this line to parse: `--wall-ms` is refused for a
// windowed run, and it is `--screenshot` that takes the window away here.
TEST(ProgramOptions, ReadsEveryFlag) {
    auto p =
        parse({"--save-dir", "/tmp/s", "--device", "640x1136:iOS", "--seed", "42", "--domain",
               "portal.test", "--push-domain", "push.test:8443", "--frames", "30", "--screenshot",
               "out.png", "--wall-ms", "1800000000000", "--log-level", "debug"});
    ASSERT_TRUE(p.options);
    const ProgramOptions& o = *p.options;
    EXPECT_EQ(o.saveDir, "/tmp/s");
    ASSERT_TRUE(o.device);
    EXPECT_EQ(o.device->screenHeight, 1136);
    EXPECT_EQ(o.device->os, "iOS");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.domain, "portal.test");
    EXPECT_EQ(o.pushDomain, "push.test:8443");
    EXPECT_EQ(o.frames, 30);
    EXPECT_EQ(o.screenshot, "out.png");
    EXPECT_TRUE(o.offscreen);  // a screenshot run has no window
    // 1800000000000 is below 2^53, so a double holds it exactly and plain equality is enough.
    EXPECT_EQ(o.wallMs, 1.8e12);
    EXPECT_EQ(o.logLevel, rt::LogLevel::Debug);

    // The title comes from the caller, the rest from the flags. `deviceGiven` tells the runtime
    // whether the device was asked for or is just a default.
    rt::RuntimeOptions r = o.runtimeOptions("モルンダ");
    EXPECT_EQ(r.windowTitle, "モルンダ");
    EXPECT_TRUE(r.deviceGiven);
    EXPECT_EQ(r.device.screenWidth, 640);
    EXPECT_EQ(r.saveDir, "/tmp/s");
    EXPECT_EQ(r.wallStartMs, 1.8e12);
}

// `device` and `seed` stay empty without their flags, so "not given" can be told from a given
// value such as seed 0.
TEST(ProgramOptions, DefaultsAreADesktopWindow) {
    auto p = parse({});
    ASSERT_TRUE(p.options);
    EXPECT_FALSE(p.options->offscreen);
    EXPECT_FALSE(p.options->device);
    EXPECT_FALSE(p.options->seed);
    EXPECT_FALSE(p.options->runtimeOptions("t").deviceGiven);
    auto c = parse({"--control"});
    ASSERT_TRUE(c.options);
    EXPECT_TRUE(c.options->offscreen);
    // Offscreen, requests are only recorded and notifications refused unless asked otherwise.
    rt::RuntimeOptions r = c.options->runtimeOptions("t");
    EXPECT_FALSE(r.realNetwork);
    EXPECT_EQ(r.notificationAnswer, rt::RuntimeOptions::NotificationAnswer::Deny);
    // `--network` and `--notifications` are accepted here because `--control` runs offscreen;
    // alone they are refused as usage errors.
    auto n = parse({"--control", "--network", "--notifications", "allow"});
    ASSERT_TRUE(n.options);
    r = n.options->runtimeOptions("t");
    EXPECT_TRUE(r.realNetwork);
    EXPECT_EQ(r.notificationAnswer, rt::RuntimeOptions::NotificationAnswer::Allow);
}

// Covers three kinds of refusal: malformed values, values out of range, and flags that are fine
// alone but contradict each other. Seed 18446744073709551616 is 2^64, one more than 64 bits hold.
// Device 641x2565 fails by one pixel, as 4 x 641 is 2564.
TEST(ProgramOptions, RefusesBadValuesWithUsageCode) {
    const std::vector<std::vector<const char*>> cases = {
        {"--device", "640x960"},
        {"--device", "0x960:iOS"},
        {"--domain", "portal.example/x"},
        {"--push-domain", "push example"},
        {"--seed", "-3"},
        {"--seed", "-1"},
        {"--seed", "18446744073709551616"},
        {"--seed", "1e3"},
        {"--seed", "+5"},
        {"--save-dir", ""},
        // Past 4:1 either way: no phone or window is shaped so.
        {"--device", "3000x1:iOS"},
        {"--device", "1x16384:Android"},
        {"--device", "641x2565:iOS"},
        {"--frames", "-1"},
        {"--log-level", "loud"},
        {"--wall-ms", "1000"},  // no window-less run
        {"--control", "--frames", "3"},
        {"--control", "--screenshot", "x.png"},
        {"--network"},  // the window always uses the network
        {"--notifications", "allow"},
        {"--first-frame-time", "--frames", "1"},  // the first frame of a window
        {"--factory-time", "--offscreen"},
        {"--factory-time", "--first-frame-time"},
        {"--control", "--notifications", "maybe"},
        {"--no-such-flag"},
    };
    // A refused line must leave no options at all, so a caller cannot start on half-read flags.
    // Code 2 keeps it apart from help and version, which end with 0.
    for (const auto& args : cases) {
        auto p = parse(args);
        EXPECT_FALSE(p.options) << args[0];
        EXPECT_EQ(p.exitCode, 2) << args[0];
    }
}

// The last accepted values beside the refused ones above: 2^64 - 1 for the seed, and exactly 4:1
// both ways, as 4 x 640 = 2560 and 4 x 960 = 3840.
TEST(ProgramOptions, TakesTheEdgesOfTheRanges) {
    auto p = parse({"--seed", "18446744073709551615", "--device", "640x2560:iOS"});
    ASSERT_TRUE(p.options);
    EXPECT_EQ(p.options->seed, UINT64_MAX);
    EXPECT_EQ(p.options->device->screenHeight, 2560);
    auto wide = parse({"--seed", "0", "--device", "3840x960:Windows"});
    ASSERT_TRUE(wide.options);
    EXPECT_EQ(wide.options->seed, 0u);
}

TEST(ProgramOptions, HelpAndVersionEndAtOnceWithSuccess) {
    // The parser prints this text itself during the call, so the capture has to begin before it
    // and be read after it.
    testing::internal::CaptureStdout();
    auto v = parse({"--version"});
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(v.options);
    EXPECT_EQ(v.exitCode, 0);
    EXPECT_NE(out.find("morunda 1.1.0"), std::string::npos);

    testing::internal::CaptureStdout();
    auto h = parse({"--help"});
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(h.exitCode, 0);
    EXPECT_NE(out.find("--push-domain"), std::string::npos);
    EXPECT_NE(out.find("temporary folder"), std::string::npos);
}

// The spacing in the expected pieces matters: the blank after `--frames N` and the line break
// after `ask` fail if the parser library appends its own type or range text there.
TEST(ProgramOptions, HelpNamesTheKeysAndTheSaveFolderInPlainWords) {
    testing::internal::CaptureStdout();
    parse({"--help"});
    const std::string out = testing::internal::GetCapturedStdout();
    for (const char* said : {"F11", "Alt+Enter", "Ctrl+Q", "mouse wheel", "~/.local/share/morunda/",
                             "--frames N ", "--notifications allow|deny|unsupported|ask\n"})
        EXPECT_NE(out.find(said), std::string::npos) << said << "\n" << out;
    // The checks' own texts ("INT:INT in [0 - 100000000]", ":{allow,deny,unsupported}") stay out.
    for (const char* noise : {"INT:", ":{", " in ["})
        EXPECT_EQ(out.find(noise), std::string::npos) << noise << "\n" << out;
}

// Each host is resolved on its own: giving `--push-domain` replaces that one and leaves the
// settings' `domain` in force.
TEST(ProgramOptions, FlagsOverrideTheSettingsHosts) {
    rt::Settings settings =
        rt::Settings::parse(R"({"domain":"a.example","push_domain":"b.example"})");
    std::string error;
    auto hosts = parse({}).options->hosts(settings, error);
    ASSERT_TRUE(hosts) << error;
    EXPECT_EQ(hosts->domain, "a.example");
    EXPECT_EQ(hosts->pushDomain, "b.example");

    auto flagged = parse({"--push-domain", "c.example"}).options->hosts(settings, error);
    ASSERT_TRUE(flagged);
    EXPECT_EQ(flagged->domain, "a.example");
    EXPECT_EQ(flagged->pushDomain, "c.example");

    // A settings file is outside input too: its hosts are checked like the flags.
    rt::Settings bad =
        rt::Settings::parse(R"({"domain":"a.example/../x","push_domain":"b.example"})");
    // For a bad value in the settings the message quotes the key, which is what the user has to
    // correct in the file.
    EXPECT_FALSE(parse({}).options->hosts(bad, error));
    EXPECT_NE(error.find("\"domain\""), std::string::npos);

    // With neither flag nor setting there is no built-in host to fall back on; the call fails and
    // the message names the flag to give.
    EXPECT_FALSE(parse({}).options->hosts(rt::Settings::parse("{}"), error));
    EXPECT_NE(error.find("--domain"), std::string::npos);
}

}  // namespace

// The order is flag, then the player's settings, then the shipped ones, then off. Only the exact
// words "on" and "off" count. A player's "yes" over a shipped "on" warns and pauses, since the
// shipped value takes over; "ON" over an empty shipped file warns and ends at off.
TEST(ProgramOptions, MusicPausesUnfocusedByFlagElseThePlayersElseTheShippedSetting) {
    struct Case {
        std::vector<const char*> args;
        // Settings texts in JSON; "{}" stands for a file that leaves the choice open.
        const char* player;
        const char* shipped;
        bool pauses;
        bool warned;
    };
    const Case cases[] = {
        {{}, "{}", "{}", false, false},
        {{"--pause-music-unfocused"}, R"({"pause_music_unfocused":"off"})", "{}", true, false},
        {{},
         R"({"pause_music_unfocused":"on"})",
         R"({"pause_music_unfocused":"off"})",
         true,
         false},
        {{},
         R"({"pause_music_unfocused":"off"})",
         R"({"pause_music_unfocused":"on"})",
         false,
         false},
        {{}, "{}", R"({"pause_music_unfocused":"on"})", true, false},
        {{}, R"({"pause_music_unfocused":"yes"})", R"({"pause_music_unfocused":"on"})", true, true},
        {{}, R"({"pause_music_unfocused":"ON"})", "{}", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.player) + " over " + c.shipped);
        const auto parsed = parse(c.args);
        ASSERT_TRUE(parsed.options);
        std::string warning;
        // The shipped settings go in first and the player's second, the reverse of the order in
        // `Case`; swapping them would turn the precedence round.
        EXPECT_EQ(parsed.options->musicPausesUnfocused(rt::Settings::parse(c.shipped),
                                                       rt::Settings::parse(c.player), warning),
                  c.pauses);
        EXPECT_EQ(!warning.empty(), c.warned) << warning;
        // The runtime options carry the flag alone, without the settings. The size test works
        // because the flag is the only argument a case uses; a case with other arguments would
        // need a different condition.
        EXPECT_EQ(parsed.options->runtimeOptions("t").pauseMusicUnfocused, c.args.size() == 1);
    }
}
