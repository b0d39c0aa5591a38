#pragma once
// The fever's result popup: the count, the bonus sum and the total counted up character by
// character with their sounds, the new-best mark, three share buttons and the close button,
// and the place of its ad slot. The clip must outlive this object, which takes its handlers
// off the clip when destroyed.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "factory/ResultPopHost.hpp"
#include "runtime/Clip.hpp"

struct Sound;
struct SoundTransform;
namespace rt {
class TextField;
}

class ResultPop {
public:
    static constexpr int32_t FRAME_RATE = 24;
    // Half a second before the count, another before the sum.
    static constexpr int32_t DISP_WAIT = 12;
    // A bonus character every 4th frame, a total character every 10th.
    static constexpr int32_t BONUS_STEP = 3;
    static constexpr int32_t TOTAL_STEP = static_cast<int32_t>(FRAME_RATE * 0.4);
    static constexpr std::string_view SHARE_HEAD = "【モルンダ】フィーバータイム！\n";
    static constexpr std::string_view SHARE_TAIL = "粒のチョコを獲得しました。";

    // Hides the clip and the frame of the ad. Throws std::runtime_error naming a missing child.
    explicit ResultPop(rt::Clip& mc);
    ~ResultPop();
    ResultPop(const ResultPop&) = delete;
    ResultPop& operator=(const ResultPop&) = delete;

    void _set(ResultPopHost& parentMC);
    void _open(int32_t feverTsubuCnt, double mps, double feverBonusMoney, double feverTotalMoney,
               int32_t updateFlg);
    void _close();
    void _remove() { _close(); }
    void play_loop();
    static constexpr int32_t AD_RELOAD_SECONDS = 120;
    // Places the rectangle slot over dummy_ad (loading it, so that it is ready when the popup
    // opens).
    void setAd();

    // The text the share buttons hand on.
    std::string shareMessage() const;

    rt::Clip& mc;
    ResultPopHost* parentMC = nullptr;
    int32_t stat = 0;
    int32_t feverTsubuCnt = 0;
    double mps = 0;
    double feverBonusMoney = 0;
    double feverTotalMoney = 0;
    int32_t updateFlg = 0;
    std::string feverBonusMoneyStr;
    std::string feverTotalMoneyStr;
    int32_t dispFlg = 0;
    int32_t dispCnt = 0;
    int32_t numLength = 0;
    int32_t numDispCnt = 0;
    int32_t numDispCntMax = 0;

    rt::TextField& cnt_text;
    rt::TextField& culc_text;
    rt::TextField& shiki_text;
    rt::TextField& bonusMoney_text;
    rt::TextField& totalMoney_text;
    rt::Clip& close_btn;
    rt::Clip& tw_btn;
    rt::Clip& line_btn;
    rt::Clip& fb_btn;
    rt::Clip& update_mark;
    rt::DisplayObject& dummy_ad;
    rt::DisplayObject& waku5;

private:
    enum Button : size_t { CLOSE, TW, LINE, FB };

    bool waited();
    void showCount();
    void showSum();
    // One step of a right-to-left reveal; true once the last character is out.
    bool revealStep(const std::string& text, rt::TextField& field);
    void showButtons(bool shown);
    void onButton(Button button);
    void listenButtons();
    void unlistenButtons();
    void play(const Sound& sound, const SoundTransform& transform) const;
    rt::Clip& button(Button b) const;
    // The rectangle slot, shown while the popup is open.
    void startAd();
    void stopAd();

    std::array<rt::ListenerToken, 4> tokens_{};
};
