/*
 * Fits the panel to the display's shape once, at construction, and then drives its web part
 * through start, load and failure. The constructor binds the design's parts, shifts them to the
 * display's edges and only then makes the page address, because the address carries the height
 * just worked out. _start brings the panel in and starts the part, and the host callbacks
 * _complete and _error settle `stat`. That state decides the next start: SHOWN skips the loading
 * indicator, FAILED stops it early.
 */
#include "ads/Appjisha.hpp"

#include <cmath>

#include "runtime/Bitmap.hpp"

namespace {

rt::Container& layout(Appjisha& panel, const rt::DesignLibrary& design) {
    // Built only while the panel is empty, and called from the first member initialiser, so the
    // later requireChild calls find their parts.
    if (panel.numChildren() == 0) design.buildInto(panel, "Appjisha");
    return panel;
}

std::string pageUrl(const std::string& domain, int32_t appId, std::string_view vNo,
                    int32_t height) {
    std::string url =
        "http://" + domain + "/prof/index.php?app_id=" + std::to_string(appId) + "&v_no=";
    url += vNo;
    url += "&width=" + std::to_string(Appjisha::PAGE_WIDTH) + "&height=" + std::to_string(height);
    return url;
}

// The picture goes under the clip's own children.
void addPicture(rt::Clip& clip, const rt::ImageLibrary& images, std::string_view name) {
    auto picture = std::make_shared<rt::Bitmap>(images, name);
    picture->name = std::string(name);
    picture->mouseEnabled = false;
    clip.addChildAt(std::move(picture), 0);
}

}  // namespace

Appjisha::Appjisha(AdOwner& oyaIn, AdEnv& env, const rt::DesignLibrary& design,
                   const rt::ImageLibrary& images, const std::string& domain, int32_t appId,
                   std::string_view vNo, int32_t modeIn, const Pictures& pictures)
    : FullScreenPanel(oyaIn),
      haikei(rt::requireChild<rt::Clip>(layout(*this, design), "haikei")),
      close_btn(rt::requireChild<rt::Clip>(*this, "close_btn")),
      moji(rt::requireChild<rt::Clip>(*this, "moji")),
      _in(rt::requireChild<rt::RectShape>(*this, "_in")),
      loading(rt::requireChild<rt::Clip>(*this, "loading")),
      mode(modeIn),
      adUrl((adaptToDisplay(env.device),
             pageUrl(domain, appId, vNo, displaynHeight - PAGE_MARGIN_H))),
      adZengamen(oyaIn, *this, env, adUrl) {
    name = "ad_appJisha";
    addPicture(haikei, images, pictures.haikei);
    addPicture(close_btn, images, pictures.close);
    addPicture(moji, images, pictures.moji);
    _in.mouseEnabled = false;
    loading.visible = false;
    listenClose(close_btn);
    moveAway();
    // The page takes the place of _in, whose rectangle adaptToDisplay has already moved and
    // resized.
    adZengamen._set(rt::Rect{_in.x, _in.y, _in.width, _in.height});
}

Appjisha::~Appjisha() = default;

// The display in stage units, and the parts pinned to its top corners.
void Appjisha::adaptToDisplay(const rt::DeviceInfo& device) {
    // Only one side grows, the other keeps its design size. A 1080 x 1920 screen has ratio 1.78,
    // so the height becomes 1137; a 768 x 1024 one has ratio 1.33, so the width becomes 720. An
    // unknown size (0) keeps 640 x 960.
    double w = device.screenWidth, h = device.screenHeight;
    if (w > 0 && h > 0) {
        double ratio = h / w;
        if (ratio < 1.5) displayWidth = static_cast<int32_t>(std::trunc(w / h * 960));
        if (ratio > 1.5) displaynHeight = static_cast<int32_t>(std::trunc(h / w * 640));
    }
    if (device.os.find("Windows") != std::string::npos) {
        displayWidth = 640;
        displaynHeight = 960;
    }
    // Half of the extra length goes to each side, cut to whole units: a height of 1137 gives up =
    // 88, and _in becomes 1017 high.
    int32_t up = (displaynHeight - 960) / 2;
    int32_t side = (displayWidth - 640) / 2;
    close_btn.y -= up;
    close_btn.x += side;
    moji.y -= up;
    moji.x -= side;
    _in.y -= up;
    _in.x -= side;
    _in.width = displayWidth - 20;
    _in.height = displaynHeight - PAGE_MARGIN_H;
}

void Appjisha::_start() {
    if (!bringIn()) return;
    if (stat == SHOWN) {
        adZengamen._start();
        return;
    }
    loading.visible = true;
    adZengamen._start();
}

void Appjisha::_complete() {
    loading.visible = false;
    stat = SHOWN;
    x = 0;
    y = 0;
}

void Appjisha::_error() {
    // Set before the owner is told, so that a start from then on is refused by bringIn.
    stat = FAILED;
    moveAway();
    adZengamen._stop();
    oya.call_appJisha_stop(0);
}
