#pragma once
// The full-screen ad panel: a clip that waits off-screen and, when started, covers the screen
// with the portal's full-screen ad page, its background and a close button. Its page is asked
// for once, at creation; a start shows it when it has loaded, or waits at most 3 seconds with
// the loading indicator. Main learns when it is shown, failed or timed out, and was closed.
#include <cstdint>
#include <string>

#include "ads/FullScreenPanel.hpp"
#include "common/AdPanelPart.hpp"
#include "runtime/Clip.hpp"
#include "runtime/DesignLibrary.hpp"

class Zengamen : public FullScreenPanel {
public:
    static constexpr double TIMEOUT_MS = 3000;
    static constexpr double PART_X = 80;
    static constexpr double PART_Y = 235;

    // Builds the panel from the design symbol "Zengamen" and asks for the page. The caller
    // adds the panel to Main's children.
    Zengamen(AdOwner& oya, AdEnv& env, const rt::DesignLibrary& design, const std::string& domain,
             int32_t appId, std::string_view vNo);
    ~Zengamen() override;

    void _start();
    void _complete() override;
    void _error() override;
    void _close_btn() { closeWith(0); }
    void call_zengamen_stop(int32_t flg) { closeWith(flg); }

    static std::string pageUrl(const std::string& domain, int32_t appId, std::string_view vNo);

    rt::Clip& haikei;
    rt::Clip& loading;
    AdZengamen adZengamen;
    rt::TimerId timer = 0;
    int32_t timerFlg = 0;

private:
    void tellClosed(int32_t flg) override { oya.call_zengamen_stop(flg); }
    AdPanelPart& webPart() override { return adZengamen; }
    void cancelTimeout();
    void onTimeout();

    AdEnv& env_;
};
