/*
 * Checks which track each code plays and how muting changes the volumes. The presets are shared
 * objects whose volume is altered in place, so the music and other holders follow a mute without
 * being told. The stored soundNg setting is separate from the passing on and off calls, which
 * leave it alone.
 */
#include <unistd.h>

#include "ShellFixture.hpp"

TEST_F(ShellTest, TrackCodesSelectStartAndStopTheMusic) {
    start();
    struct Case {
        int32_t code;
        std::vector<std::string> events;
    };
    const std::string stop = "music stop";
    // The rows build on each other, so their order matters. A stop appears only when music is
    // running: the first row and the one after code 5 have none. Code 0 keeps Main1Sound running
    // at volume 0, while code 5 leaves nothing playing.
    const Case cases[] = {
        {1, {"music Main1Sound from 0 ms x30000 at 0.7"}},
        {1, {}},  // the current code: no restart
        {2, {stop, "music Main2Sound from 0 ms x30000 at 0.7"}},
        {3, {stop, "music Main3Sound from 20 ms x30000 at 0.7"}},
        {99, {stop, "music Main3Sound from 20 ms x30000 at 0.7"}},
        {0, {stop, "music Main1Sound from 0 ms x30000 at 0"}},
        {5, {stop}},
        {1, {"music Main1Sound from 0 ms x30000 at 0.7"}},
    };
    runtime->audio().takeEvents();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        main->setMainSound(c.code);
        EXPECT_EQ(audioLines(), c.events);
    }
    EXPECT_EQ(main->sound.mainSoundFlg, 1);
    // Eight calls but seven changes, since the repeated code 1 is ignored before anything is
    // logged.
    EXPECT_EQ(logCount("メインサウンド変更"), 7);
}

TEST_F(ShellTest, PresetsAreSharedAndFollowTheMuteSetting) {
    start();
    SoundSystem& s = main->sound;
    const std::pair<const SoundSystem::Preset*, double> levels[] = {
        {&s.soundTransform0, 0},    {&s.soundTransform30, 0.3},  {&s.soundTransform50, 0.5},
        {&s.soundTransform70, 0.7}, {&s.soundTransform100, 1},   {&s.soundTransform150, 1.5},
        {&s.soundTransform200, 2},  {&s.soundTransform250, 2.5}, {&s.clickSoundTransform, 1},
        {&s.mainTransform, 0.7},
    };
    auto expectLevels = [&](bool on) {
        for (const auto& [preset, volume] : levels) EXPECT_EQ((*preset)->volume, on ? volume : 0);
    };
    expectLevels(true);
    // A holder of a preset sees the change.
    SoundSystem::Preset held = s.soundTransform150;
    main->setMainSound(1);
    runtime->audio().takeEvents();

    main->soundOffNoSave();
    expectLevels(false);
    EXPECT_EQ(held->volume, 0);
    EXPECT_EQ(audioLines(), std::vector<std::string>{"music volume 0"});
    main->soundOnNoSave();
    expectLevels(true);
    EXPECT_EQ(audioLines(), std::vector<std::string>{"music volume 0.7"});
    // An argument of 1 mutes; without an argument the stored setting decides, which is off in this
    // run.
    main->soundSet(1);
    expectLevels(false);
    main->soundSet();
    expectLevels(true);
    s.play(s.buySound, *s.soundTransform150);
    EXPECT_EQ(audioLines(), (std::vector<std::string>{"music volume 0", "music volume 0.7",
                                                      "effect BuySound at 1.5"}));
}

TEST_F(ShellTest, StoredMuteSilencesFromStartUp) {
    start();
    main->so.set("soundNg", rt::Value(int32_t{1}));
    main->so.flush();
    // The write has to be finished before the runtime goes away and the next one reads the folder.
    runtime->store().waitIdle();
    // Start again on the same save folder.
    auto dir = saveDir;
    runtime->stage().removeChild(main.get());
    main.reset();
    runtime.reset();
    rt::RuntimeOptions options;
    options.saveDir = dir.string();
    options.logLevel = rt::LogLevel::Off;
    runtime = std::make_unique<rt::OffscreenRuntime>(options);
    main = std::make_shared<Main>(runtime->platform(), AppConfig{"portal.test", "push.test", 7});
    runtime->stage().addChild(main);

    EXPECT_EQ(main->sound.soundNg, 1);
    EXPECT_EQ(main->sound.soundTransform100->volume, 0);
    main->soundOnNoSave();  // the idle popup closing
    EXPECT_EQ(main->sound.soundTransform100->volume, 1);
    // The stored mute was not touched by soundOnNoSave(), so applying the setting again silences
    // the presets.
    main->soundSet();
    EXPECT_EQ(main->sound.soundTransform100->volume, 0);
    EXPECT_EQ(main->so.get("soundNg")->number(), 1);
}
