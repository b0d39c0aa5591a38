#pragma once
// A refused purchase shown on its price: the text turns red and jumps between four places
// around where it rests for FAIL_DISP_CNT_MAX updates, never twice running on one place.
#include <array>
#include <cstdint>

#include "runtime/TextField.hpp"
#include "runtime/TextStyle.hpp"

class MyUtil;

class PriceShake {
public:
    static constexpr int32_t FAIL_DISP_CNT_MAX = 12;
    static constexpr double SHAKE = 3;
    static constexpr uint32_t NORMAL_RGB = 0x663300;
    static constexpr uint32_t FAIL_RGB = 0xFF0000;

    // Takes the text's current position as its resting place.
    PriceShake(rt::TextField& priceText, MyUtil& util);

    // Starts (or restarts) the display: red, counter back to 0.
    void setFailDisp();
    // One update: a jump while counting, the end of the display on the update after the last.
    void play_loop();
    // Display off and text back at rest; the colour stays until resetLook.
    void clear();
    // Back at rest and brown.
    void resetLook();

    bool isRed() const { return priceText_.style() == &failStyle_; }

    const int32_t PRICE_TEXT_STDX;
    const int32_t PRICE_TEXT_STDY;
    int32_t failFlg = 0;
    int32_t failDispCnt = 0;
    // The position used last; the next jump goes elsewhere.
    int32_t preRndNum = 0;

private:
    void toRest();

    rt::TextField& priceText_;
    MyUtil& util_;
    rt::TextStyle normalStyle_;
    rt::TextStyle failStyle_;
};
