#pragma once
// The own-apps panel: a clip off-screen until the own-apps icon of a screen starts it; then it
// covers the screen with the maker's page of its other apps, pinned to the display's edges.
// There is no time-out: the loading indicator stays until the page loads or fails, and the
// close button works throughout. A failure removes it for the rest of the run.
#include <cstdint>
#include <string>

#include "ads/FullScreenPanel.hpp"
#include "common/AdPanelPart.hpp"
#include "runtime/Bitmap.hpp"
#include "runtime/Clip.hpp"
#include "runtime/DesignLibrary.hpp"
#include "runtime/ImageLibrary.hpp"

class Appjisha : public FullScreenPanel {
public:
    static constexpr int32_t PAGE_WIDTH = 620;
    static constexpr int32_t PAGE_MARGIN_H = 120;

    // The images of its background, close button and caption.
    struct Pictures {
        std::string_view haikei;
        std::string_view close;
        std::string_view moji;
    };

    // Builds the panel from the design symbol "Appjisha" for the device's screen (page mode
    // 1 is the only one). The caller adds the panel to Main's children.
    Appjisha(AdOwner& oya, AdEnv& env, const rt::DesignLibrary& design,
             const rt::ImageLibrary& images, const std::string& domain, int32_t appId,
             std::string_view vNo, int32_t mode, const Pictures& pictures);
    ~Appjisha() override;

    void _start();
    void _complete() override;
    void _error() override;
    void _close_btn() { closeWith(0); }
    void call_stop(int32_t flg) { closeWith(flg); }

    rt::Clip& haikei;
    rt::Clip& close_btn;
    rt::Clip& moji;
    rt::RectShape& _in;
    rt::Clip& loading;
    int32_t displayWidth = 640;
    int32_t displaynHeight = 960;
    const int32_t mode;
    std::string adUrl;
    AdAppJisha adZengamen;

private:
    void adaptToDisplay(const rt::DeviceInfo& device);
    void tellClosed(int32_t flg) override { oya.call_appJisha_stop(flg); }
    AdPanelPart& webPart() override { return adZengamen; }
};
