#pragma once
// What a banner slot (Ad) and a full-screen panel's web view part (AdPanelPart) both keep:
// the web view, its page's address with and without the cache buster, its place in stage
// units, and whether its page failed, loaded and is wanted. Both send a link touched on their
// own loaded page to the system browser.
#include <cstdint>
#include <memory>
#include <string>

#include "runtime/WebView.hpp"

struct AdWebSlot {
    static constexpr int32_t NG_NEVER = 99;

    AdWebSlot(std::shared_ptr<rt::WebView> view, std::string url)
        : webView(std::move(view)), adUrl(std::move(url)) {}

    // Whether a move to `next` leaves the slot's own loaded page (not a reload of it): such a
    // move goes to the browser instead.
    bool leavesItsPage(const std::string& next) const {
        std::string current = webView->location();
        std::string base = current;
        if (size_t cut = current.find("&xram="); cut != std::string::npos && cut > 0)
            base = current.substr(0, cut);
        bool showsItsPage = base == adUrl && compFlg == 1 && current == adUrl_ram;
        return showsItsPage && current != next && base != next;
    }

    std::shared_ptr<rt::WebView> webView;
    const std::string adUrl;
    std::string adUrl_ram;
    int32_t adX = 0;
    int32_t adY = 0;
    int32_t adW = 0;
    int32_t adH = 0;
    int32_t ngFlg = NG_NEVER;
    int32_t compFlg = 0;
    int32_t StartFlg = 0;
};
