#pragma once
// The factory's news panel: a headline of an open floor, changed every ten seconds while the
// panel is unfolded. Hidden until the player has made enough grains; a touch on it at rest
// folds or unfolds it, remembered in the save (newsOpenFlg). Nothing of it answers while a
// fever runs (the screen's feverStat at 2 or more). A headline stays on one line: shrunk down to
// a readable size, and past that glided through the panel while it is shown and unfolded.
#include <array>
#include <cstdint>
#include <string_view>

#include "factory/MsgPro.hpp"
#include "factory/TickerScroll.hpp"
#include "runtime/Clip.hpp"
#include "runtime/Events.hpp"

class MainServices;
namespace rt {
class TextField;
}

class NewsPanel {
public:
    static constexpr int32_t NEWS_RELOAD_CNT_MAX = 240;
    static constexpr int32_t CLOSED_FRAME = 1;
    static constexpr int32_t OPEN_FRAME = 7;
    static constexpr int32_t FOLD_FRAME = 8;
    static constexpr double START_MONEY = 1000;

    // `news_btn` is the screen's panel; the saved fold is read here.
    NewsPanel(MainServices& parentMC, rt::Clip& news_btn, const int32_t& feverStat);
    ~NewsPanel();
    NewsPanel(const NewsPanel&) = delete;
    NewsPanel& operator=(const NewsPanel&) = delete;

    // The panel as last left and its first headline.
    void _set();
    // Touches on the panel, from the screen's start to its removal.
    void listen();
    void unlisten();
    // Once a frame: shown once enough grains were made, a new headline now and then.
    void play_loop();
    void setRandomNews();
    // Shows this headline from its start, gliding it when it runs past the panel.
    void setNews(std::string_view headline);
    // How far the headline runs past its box as drawn (0 or less: it fits).
    double overflow() const;
    // The same without measuring: at most what the headline can need, never less.
    double fullWidthOverflow() const;

    rt::Clip& news_btn;
    int32_t newsStartFlg = 0;
    int32_t newsOpenFlg = 1;
    int32_t newsReloadCnt = 0;

private:
    bool feverRuns() const { return feverStat_ >= 2; }
    void newsDown();
    void glide();
    void saveNewsOpenFlg();

    MainServices& parentMC;
    const int32_t& feverStat_;
    rt::TextField& newsText_;
    TickerScroll scroll_;
    // How far each headline of the table runs past the box, measured once when the panel is
    // set, so that a new headline measures (and allocates) nothing.
    std::array<double, MsgPro::FLOOR_MSG_NUM * MsgPro::FLOOR_NUM> overflowArray_{};
    rt::ListenerToken token_;
};
