#pragma once
// What the two full-screen panels (Zengamen, Appjisha) share: a clip waiting off-screen that
// a start raises over everything and brings in, its web view part, its state, and a close
// button that sends it away with its part stopped and tells the owner.
#include <cstdint>

#include "common/AdOwner.hpp"
#include "common/AdPanelPart.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Events.hpp"

class FullScreenPanel : public rt::Clip, public AdPanelHost {
public:
    static constexpr double AWAY = -3000;
    // Waiting for its page; its page shown; its page failed, for the rest of the run.
    enum Stat : int32_t { WAITING = 0, SHOWN = 2, FAILED = 9 };

    ~FullScreenPanel() override;

    AdOwner& oya;
    Stat stat = WAITING;

protected:
    explicit FullScreenPanel(AdOwner& owner) : oya(owner) {}

    // Raised over everything; false while its page has failed.
    bool bringIn();
    void moveAway();
    // Away with its part stopped, then the owner told with `flg` (0: the close button).
    void closeWith(int32_t flg);
    void listenClose(rt::DisplayObject& button);
    virtual void tellClosed(int32_t flg) = 0;
    // The panel's web view part (built after this base, so asked for when needed).
    virtual AdPanelPart& webPart() = 0;

private:
    rt::DisplayObject* closeButton_ = nullptr;
    rt::ListenerToken closeToken_;
};
