#include "factory/CharaField.hpp"

#include <algorithm>
#include <string>

#include "app/Main.hpp"
#include "factory/GameScene.hpp"
#include "runtime/DesignLibrary.hpp"
#include "runtime/ImageLibrary.hpp"
#include "runtime/TextField.hpp"

namespace {

// Laid out now, driven by the fever.
constexpr std::string_view FEVER_ELEMENTS[] = {"fever_btn", "feverYokoku_board", "limit_board",
                                               "setsumei_mc", "feverMoney_eff"};

}  // namespace

CharaField::CharaField(rt::Clip& mc, const rt::DesignLibrary& design,
                       const rt::ImageLibrary& images)
    : mc_(mc),
      design_(design),
      images_(images),
      tap_mc_(&rt::requireChild<rt::Clip>(mc, "tap_mc")),
      tapIn_(&rt::requireChild<rt::Clip>(*tap_mc_, "_in")),
      sea_mc(rt::requireChild<rt::Clip>(mc, "sea_mc")),
      count_text(rt::requireChild<rt::TextField>(mc, "count_text")) {
    count_text.visible = false;
    count_text.mouseEnabled = false;
    mc_.stop();
    tap_mc_->gotoAndStop(1);
    tapIn_->gotoAndStop(1);
    hideFeverElements();
    addFrameScripts();
}

CharaField::~CharaField() {
    _remove();
}

void CharaField::hideFeverElements() {
    for (std::string_view name : FEVER_ELEMENTS) {
        auto& element = rt::requireChildObject(mc_, name);
        element.visible = false;
        if (auto* clip = dynamic_cast<rt::Clip*>(&element)) clip->gotoAndStop(1);
    }
}

void CharaField::addFrameScripts() {
    tapIn_->addFrameScript(ANIME_KACHI_FRAME, [this] { playChocoKachiSound(); });
    tapIn_->addFrameScript(ANIME_AUTO_TSUBU_FRAME, [this] { addAutoTsubu(); });
    rt::Clip* anime = tapIn_;
    tapIn_->addFrameScript(ANIME_LOOP_END, [anime] { anime->gotoAndPlay(ANIME_FIRST); });
}

void CharaField::_start(GameScene& owner) {
    parentMC = &owner;
    createFeverTsubu();
    const rt::ImageInfo* grain = images_.find("IMG_Tsubu");
    for (int32_t i = 0; i < TSUBU_EFF_MAX; ++i) {
        auto effect = std::make_shared<TsubuEffect>(grain);
        effect->name = "tsubuEffArray[" + std::to_string(i) + "]";
        mc_.addChild(effect);
        tsubuEffArray_.push_back(std::move(effect));
    }
    for (int32_t i = 0; i < NUM_EFF_MAX; ++i) {
        auto effect = std::make_unique<NumEffect>(design_);
        effect->clip()->name = "numEffArray[" + std::to_string(i) + "]";
        mc_.addChild(effect->clip());
        numEffArray_.push_back(std::move(effect));
    }
    tapTokens_[0] =
        tap_mc_->on(rt::TouchType::Down, [this](rt::TouchEvent& event) { onTapDown(event); });
    tapTokens_[1] = tap_mc_->on(rt::TouchType::Up, [this](rt::TouchEvent&) { onTapRelease(); });
    tapTokens_[2] = tap_mc_->on(rt::TouchType::Out, [this](rt::TouchEvent&) { onTapRelease(); });
}

void CharaField::onTapDown(rt::TouchEvent& event) {
    Main& main = parentMC->parentMC;
    main.sound.play(main.sound.chocoTapSound, *main.sound.soundTransform100);
    rt::Point local = mc_.globalToLocal({event.stageX, event.stageY});
    double px = static_cast<int32_t>(local.x);
    double py = static_cast<int32_t>(local.y);
    setTsubuEffect(px, py);
    setNumEffect(px, py, parentMC->tapMoney);
    parentMC->mainTap();
    tapFlg = 1;
    tap_mc_->scaleX = TAP_SCALE;
    tap_mc_->scaleY = TAP_SCALE;
}

void CharaField::onTapRelease() {
    if (tapFlg != 1) return;
    tap_mc_->scaleX = 1;
    tap_mc_->scaleY = 1;
    tapFlg = 0;
}

void CharaField::_remove() {
    if (!tap_mc_) return;
    for (auto& token : tapTokens_) {
        if (token) tap_mc_->off(token);
        token = {};
    }
    tap_mc_->gotoAndStop(1);
    tapIn_->gotoAndStop(1);
    mc_.removeChild(tap_mc_);
    tap_mc_ = nullptr;
    tapIn_ = nullptr;
}

void CharaField::play_loop() {
    for (auto& effect : tsubuEffArray_) effect->play_loop();
    for (auto& effect : numEffArray_) effect->play_loop();
}

void CharaField::playTapMC() {
    if (tapIn_) tapIn_->gotoAndPlay(ANIME_FIRST);
}

void CharaField::setChocoSeaY(int32_t souchiNum) {
    double y = CHOCO_SEA_Y_MAX + souchiNum * CHOCO_SEA_Y_MOVE_TANNI;
    sea_mc.setY(std::max(y, CHOCO_SEA_Y_MIN));
}

void CharaField::setTsubuEffect(double x, double y) {
    auto free = std::find_if(tsubuEffArray_.begin(), tsubuEffArray_.end(),
                             [](const auto& effect) { return !effect->_isActive(); });
    if (free != tsubuEffArray_.end()) (*free)->_set(x, y);
}

void CharaField::setNumEffect(double x, double y, int32_t num) {
    auto free = std::find_if(numEffArray_.begin(), numEffArray_.end(),
                             [](const auto& effect) { return !effect->_isActive(); });
    if (free != numEffArray_.end()) (*free)->_set(x, y, num);
}

void CharaField::addAutoTsubu() {
    setNumEffect(AUTO_TSUBU_X, AUTO_TSUBU_Y, 1);
}

void CharaField::playChocoKachiSound() {
    if (!parentMC) return;
    const SoundSystem& sound = parentMC->parentMC.sound;
    sound.play(sound.chocoKachiSound1, *sound.soundTransform30);
    sound.play(sound.chocoKachiSound2, *sound.soundTransform30);
}
