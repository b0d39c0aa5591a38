/*
 * Runs the display of a refused purchase as a small counter-driven state: setFailDisp() arms it,
 * and each play_loop() either moves the text or ends the display. The text is pointed at one of
 * two styles held here, so this object has to outlive their use.
 */
#include "common/PriceShake.hpp"

#include "common/MyUtil.hpp"

namespace {

struct Offset {
    double dx;
    double dy;
};

constexpr std::array<Offset, 4> SHAKE_OFFSETS = {{
    {PriceShake::SHAKE, PriceShake::SHAKE},
    {-PriceShake::SHAKE, -PriceShake::SHAKE},
    {PriceShake::SHAKE, -PriceShake::SHAKE},
    {-PriceShake::SHAKE, PriceShake::SHAKE},
}};

// Copies the base so that only the colour differs; without a base the default style is used.
rt::TextStyle recoloured(const rt::TextStyle* base, uint32_t rgb) {
    rt::TextStyle style = base ? *base : rt::TextStyle{};
    style.color = rt::Color::rgb(rgb);
    return style;
}

}  // namespace

// The resting place is cut to whole numbers, so a text at 12.7 rests at 12.
PriceShake::PriceShake(rt::TextField& priceText, MyUtil& util)
    : PRICE_TEXT_STDX(static_cast<int32_t>(priceText.x)),
      PRICE_TEXT_STDY(static_cast<int32_t>(priceText.y)),
      priceText_(priceText),
      util_(util),
      normalStyle_(recoloured(priceText.style(), NORMAL_RGB)),
      failStyle_(recoloured(priceText.style(), FAIL_RGB)) {
    priceText_.setStyle(&normalStyle_);
}

void PriceShake::setFailDisp() {
    failFlg = 1;
    failDispCnt = 0;
    priceText_.setStyle(&failStyle_);
}

void PriceShake::play_loop() {
    if (failFlg == 0) return;
    // Updates 1 to 12 jump; the 13th finds the counter at 12 and restores the text.
    if (failDispCnt >= FAIL_DISP_CNT_MAX) {
        clear();
        priceText_.setStyle(&normalStyle_);
        return;
    }
    ++failDispCnt;
    // Drawn again until it differs from the last place. preRndNum starts at 0, so the very first
    // jump never uses entry 0.
    int32_t rnd = util_.xGetRandom(0, 3);
    while (rnd == preRndNum) rnd = util_.xGetRandom(0, 3);
    preRndNum = rnd;
    const Offset& offset = SHAKE_OFFSETS[static_cast<size_t>(rnd)];
    priceText_.x = PRICE_TEXT_STDX + offset.dx;
    priceText_.y = PRICE_TEXT_STDY + offset.dy;
}

void PriceShake::clear() {
    failFlg = 0;
    failDispCnt = 0;
    toRest();
}

void PriceShake::resetLook() {
    toRest();
    priceText_.setStyle(&normalStyle_);
}

void PriceShake::toRest() {
    priceText_.x = PRICE_TEXT_STDX;
    priceText_.y = PRICE_TEXT_STDY;
}
