#pragma once
// The five banner slots and the two full-screen panels, in one place with the rules that pause
// and resume them and the lookup of the frames ("waku<n>") drawn around a shown slot. A view
// names the slots it uses as a set; the slots are built and the panels placed by Main.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "ads/Appjisha.hpp"
#include "ads/Zengamen.hpp"
#include "common/Ad.hpp"
#include "common/AdEnv.hpp"

namespace rt {
class Container;
}

enum class AdSlot : uint8_t { Fotter, Rectangle, Large, Icon1, Icon2 };

// Slots a view uses; operations over a set run in the order of AdSlot.
class AdSlotSet {
public:
    constexpr AdSlotSet(std::initializer_list<AdSlot> slots) {
        for (AdSlot s : slots) bits_ |= bit(s);
    }
    constexpr bool has(AdSlot s) const { return (bits_ & bit(s)) != 0; }

private:
    static constexpr uint8_t bit(AdSlot s) { return static_cast<uint8_t>(1u << unsigned(s)); }
    uint8_t bits_ = 0;
};

class AdSlots {
public:
    static constexpr AdSlotSet ALL = {AdSlot::Fotter, AdSlot::Rectangle, AdSlot::Large,
                                      AdSlot::Icon1, AdSlot::Icon2};

    explicit AdSlots(AdEnv env) : adEnv(std::move(env)) {}
    AdSlots(const AdSlots&) = delete;
    AdSlots& operator=(const AdSlots&) = delete;

    // The slot, or null before Main has built it.
    Ad* slot(AdSlot s) const;
    // One operation on each built slot of the set.
    void eachAd(AdSlotSet slots, void (Ad::*op)()) const;

    // Pauses every slot.
    void pauseAll() const;
    // Resumes the slots unless a panel covers the screen; only the large one while the idle
    // popup is up.
    void resumeAll(bool idlePopupUp) const;

    // The large slot over an idle popup's marker (every screen's idle popup).
    void startLargeAd(const rt::Rect& area, int32_t reloadSeconds) const;
    void stopLargeAd() const;

    // Whether a full-screen panel's web view part is started (covers the screen).
    bool fullScreenPanelStarted() const;
    // Stops a started panel and moves it away.
    void hideFullScreenPanels() const;

    // Shows or hides the frame around slot adNo in each of `places` (a screen and its popups);
    // a place without that frame is logged at debug level.
    void setAdFrames(int32_t adNo, bool shown, const std::vector<rt::Container*>& places) const;

    // What the slots and panels stand on; built before them and dropped after them.
    AdEnv adEnv;
    std::unique_ptr<Ad> ad_600_500;
    std::unique_ptr<Ad> ad_300_250;
    std::unique_ptr<Ad> ad_fotter;
    std::unique_ptr<Ad> ad_icon1;
    std::unique_ptr<Ad> ad_icon2;
    std::shared_ptr<Zengamen> ad_zengamen;
    std::shared_ptr<Appjisha> ad_appJisha;
};
