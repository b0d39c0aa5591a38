#pragma once
// Every sound of the game, the shared volume presets and the one music channel. Screens keep
// a reference and play an effect by naming a sound and a preset; the presets are the only
// volume control, so muting sets every preset to 0.
#include <cstdint>
#include <memory>
#include <string_view>

#include "runtime/Audio.hpp"
#include "runtime/Log.hpp"
#include "runtime/Store.hpp"

// A volume preset, shared by handle: changing it changes what every holder plays next.
struct SoundTransform {
    double volume = 0;
};

// A sound asset, named as the sound files are.
struct Sound {
    std::string_view name;
};

class SoundSystem {
public:
    static constexpr int32_t MUSIC_REPEATS = 30000;
    // The code that restarts the current track (resume).
    static constexpr int32_t RESTART_CODE = 99;

    SoundSystem(rt::Audio& audio, rt::Record& so, rt::Log& log);

    const Sound clickSound{"ClickSound"};
    const Sound chocoTapSound{"ChocoTapSound"};
    const Sound chocoKachiSound1{"ChocoKachiSound1"};
    const Sound chocoKachiSound2{"ChocoKachiSound2"};
    const Sound infoSound{"InfoSound"};
    const Sound openSound{"OpenSound"};
    const Sound buySound{"BuySound"};
    const Sound beepSound{"BeepSound"};
    const Sound startSound{"StartSound"};
    const Sound endSound{"EndSound"};
    const Sound finSound{"FinSound"};
    const Sound countSound{"CountSound"};
    const Sound updateSound{"UpdateSound"};
    const Sound coinSound{"CoinSound"};
    const Sound jajanSound{"JajanSound"};
    const Sound main1Sound{"Main1Sound"};
    const Sound main2Sound{"Main2Sound"};
    const Sound main3Sound{"Main3Sound"};

    using Preset = std::shared_ptr<SoundTransform>;
    const Preset soundTransform0 = std::make_shared<SoundTransform>();
    const Preset soundTransform30 = std::make_shared<SoundTransform>();
    const Preset soundTransform50 = std::make_shared<SoundTransform>();
    const Preset soundTransform70 = std::make_shared<SoundTransform>();
    const Preset soundTransform100 = std::make_shared<SoundTransform>();
    const Preset soundTransform150 = std::make_shared<SoundTransform>();
    const Preset soundTransform200 = std::make_shared<SoundTransform>();
    const Preset soundTransform250 = std::make_shared<SoundTransform>();
    const Preset clickSoundTransform = std::make_shared<SoundTransform>();
    const Preset mainTransform = std::make_shared<SoundTransform>();

    // The mute setting as stored: 1 only when the stored value is 1.
    int32_t soundNg = 0;
    // The code of the current background track; 0 before any.
    int32_t mainSoundFlg = 0;
    // Whether a background track plays on the music channel.
    bool mainChannel = false;

    void play(const Sound& sound, const SoundTransform& transform) const;
    // Reads soundNg from the save record.
    void loadSoundNg();
    // Presets from soundNg (all 0 when muted or suspending), then soundNg stored and flushed.
    void soundSet(int32_t suspend = 0);
    // Presets off or on without touching the stored setting (the idle popup).
    void soundOffNoSave();
    void soundOnNoSave();
    void setMainSound(int32_t code);
    void stopMainChannel();

private:
    void applyPresets(bool on);
    void startTrack();

    rt::Audio& audio_;
    rt::Record& so_;
    rt::Log& log_;
};
