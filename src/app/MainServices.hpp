#pragma once
// All that the screens and their parts may ask of the application, reached as `parentMC`:
// the shared state (platform, economy, save data, sound, the screen's shape, the ad slots of
// AdSlots) and
// the shell's operations (screen switches, the large slot, the own-apps panel, the share and
// review pages). `Main` implements it and alone knows the screens; nothing here knows them.
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/Economy.hpp"
#include "app/SaveData.hpp"
#include "app/SoundSystem.hpp"
#include "common/AdSlots.hpp"
#include "common/MyUtil.hpp"
#include "runtime/Geometry.hpp"
#include "runtime/Platform.hpp"

class MainServices : public AdSlots {
public:
    MainServices(const MainServices&) = delete;
    MainServices& operator=(const MainServices&) = delete;

    // Screen switches; safe to call from a handler of the current screen.
    virtual void toGame() = 0;
    virtual void toShop() = 0;
    virtual void toData() = 0;

    // Pauses every ad slot; resumes them unless a panel covers the screen (and only the large
    // one while the idle popup is up).
    virtual void ad_chudan_all() = 0;
    virtual void ad_active_all() = 0;
    // The own-apps icon of every screen: the slots paused, then the panel started.
    virtual void openOwnApps() = 0;

    // Share pages and the review page of the portal, opened in the system browser with a
    // click. The review also records reviewFlg.
    virtual void _tw(std::string_view message) = 0;
    virtual void _line(std::string_view message) = 0;
    virtual void _fb(std::string_view message) = 0;
    virtual void _review() = 0;

    // Sound, forwarded to the sound system.
    void soundSet(int32_t suspend = 0) { sound.soundSet(suspend); }
    void soundOffNoSave() { sound.soundOffNoSave(); }
    void soundOnNoSave() { sound.soundOnNoSave(); }
    void setMainSound(int32_t code) { sound.setMainSound(code); }

    rt::Platform& platform;
    MyUtil util;
    rt::Record& so;
    SoundSystem sound;
    Economy economy;
    SaveData saveData;

    const int32_t stageWidth = 640;
    const int32_t stageHeight = 960;
    int32_t displayWidth = 640;
    int32_t displaynHeight = 960;
    int32_t stdX = 0;
    int32_t stdY = 0;

    // A share on the records screen grants one fever without waiting; kept in memory only.
    int32_t snsFeverFlg = 0;

protected:
    // Opens the save record of that name and builds the state on it.
    MainServices(rt::Platform& platformIn, std::string_view recordName, uint64_t seed,
                 AdMarkers markers)
        // The slots' services name util before it is built; nothing reads it until then.
        : AdSlots(AdEnv{platformIn.web, platformIn.ticker, platformIn.device, util, platformIn.log,
                        std::move(markers)}),
          platform(platformIn),
          util(platformIn.browser, seed),
          so(platformIn.store.open(std::string(recordName))),
          sound(platformIn.audio, so, platformIn.log),
          saveData(so, economy, platformIn.log) {}
    virtual ~MainServices() = default;
};
