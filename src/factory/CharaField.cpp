/*
 * Runs the touch field of the factory: the tap target with its flying grains and numbers, the sea
 * level and the fever display. Touches become effects here and go on to the owner through
 * parentMC, which supplies the amounts to show. Much of the timing lies in frame scripts added by
 * the constructor: a clip is started at frame 2, and its scripts rest it, return it to frame 1 or
 * hide it. A fever moves wall_->feverDispStat from READY through INTRO to SLIDE_OUT. _start must
 * run before any touch, since it sets the owner, the services and the wall.
 */
#include "factory/CharaField.hpp"

#include <algorithm>
#include <charconv>
#include <string>

#include "app/MainServices.hpp"
#include "factory/CharaFieldHost.hpp"
#include "runtime/DesignLibrary.hpp"
#include "runtime/ImageLibrary.hpp"
#include "runtime/TextField.hpp"

namespace {

// Resting on frame 1 until the fever starts them; drawn above the wall's grains.
constexpr std::string_view FEVER_ELEMENTS[] = {"fever_btn", "feverYokoku_board", "limit_board",
                                               "setsumei_mc", "feverMoney_eff"};
// Where the switch, the boards and the bar come to rest once they have dropped in.
constexpr int32_t FEVER_REST_FRAME = 12;

// Plain decimal digits into a reused string.
void setDigits(std::string& out, int32_t value) {
    // The longest value, -2147483648, takes 11 characters. to_chars writes no terminator, so the
    // text is assigned by its end pointer.
    char buf[16];
    auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    out.assign(buf, end);
}

// Started at frame 2 the clip drops in and rests; played on, it goes out and back to frame 1,
// where it may also be hidden.
void restAndReturn(rt::Clip& clip, int32_t restFrame, bool hideAtRest) {
    // The clip waits here until playOnFromNext sends it on; the script on the last frame then
    // makes it ready for another start at frame 2.
    clip.addFrameScript(restFrame, [&clip] { clip.stop(); });
    clip.addFrameScript(clip.totalFrames(), [&clip, hideAtRest] {
        clip.gotoAndStop(1);
        if (hideAtRest) clip.visible = false;
    });
}

// Played once from frame 2, then back to a hidden frame 1.
void playOnce(rt::Clip& clip) {
    clip.addFrameScript(clip.totalFrames(), [&clip] {
        clip.gotoAndStop(1);
        clip.visible = false;
    });
}

void playOnFromNext(rt::Clip& clip) {
    // Starting one frame further passes the rest frame and its stop: a clip resting on 12 goes on
    // from 13.
    clip.gotoAndPlay(clip.currentFrame() + 1);
}

}  // namespace

CharaField::CharaField(rt::Clip& mc, const rt::DesignLibrary& design,
                       const rt::ImageLibrary& images)
    : mc_(mc),
      design_(design),
      images_(images),
      tap_mc_(&rt::requireChild<rt::Clip>(mc, "tap_mc")),
      tapIn_(&rt::requireChild<rt::Clip>(*tap_mc_, "_in")),
      sea_mc(rt::requireChild<rt::Clip>(mc, "sea_mc")),
      count_text(rt::requireChild<rt::TextField>(mc, "count_text")),
      fever_btn(rt::requireChild<rt::Clip>(mc, "fever_btn")),
      feverYokoku_board(rt::requireChild<rt::Clip>(mc, "feverYokoku_board")),
      limit_board(rt::requireChild<rt::Clip>(mc, "limit_board")),
      limitIn_(rt::requireChild<rt::Clip>(limit_board, "_in")),
      limitText_(rt::requireChild<rt::TextField>(limit_board, "_in.time_text")),
      yokokuText_(rt::requireChild<rt::TextField>(feverYokoku_board, "_in.time_text")),
      setsumei_mc(rt::requireChild<rt::Clip>(mc, "setsumei_mc")),
      feverMoney_eff(rt::requireChild<rt::Clip>(mc, "feverMoney_eff")),
      feverMoneyText_(rt::requireChild<rt::TextField>(feverMoney_eff, "_in.money_text")) {
    count_text.visible = false;
    // The count is raised above the wall's grains, so it must not take touches meant for what lies
    // beneath.
    count_text.mouseEnabled = false;
    mc_.stop();
    tap_mc_->gotoAndStop(1);
    // The inner clip has a timeline of its own and is stopped separately from tap_mc_.
    tapIn_->gotoAndStop(1);
    hideFeverElements();
    addFrameScripts();
    addFeverFrameScripts();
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
    // The notice board shows the countdown at rest; its frames 2 to 12 say the fever is ready.
    feverYokoku_board.visible = true;
    limitIn_.gotoAndStop(1);
}

void CharaField::addFeverFrameScripts() {
    restAndReturn(fever_btn, FEVER_REST_FRAME, true);
    restAndReturn(limit_board, FEVER_REST_FRAME, true);
    restAndReturn(feverYokoku_board, FEVER_REST_FRAME, false);
    // Like the notice board, the tap target stays visible on frame 1, because both are in use
    // outside a fever.
    restAndReturn(*tap_mc_, FEVER_REST_FRAME, false);
    playOnce(setsumei_mc);
    playOnce(feverMoney_eff);
}

void CharaField::addFrameScripts() {
    tapIn_->addFrameScript(ANIME_KACHI_FRAME, [this] { playChocoKachiSound(); });
    tapIn_->addFrameScript(ANIME_AUTO_TSUBU_FRAME, [this] { addAutoTsubu(); });
    // The script captures a copy of the pointer, so it does not depend on tapIn_, which _remove
    // sets to null. Jumping back to ANIME_FIRST repeats the animation until stopChocoAnime.
    rt::Clip* anime = tapIn_;
    tapIn_->addFrameScript(ANIME_LOOP_END, [anime] { anime->gotoAndPlay(ANIME_FIRST); });
}

void CharaField::_start(CharaFieldHost& owner, MainServices& services) {
    parentMC = &owner;
    services_ = &services;
    createFeverTsubu();
    const rt::ImageInfo* grain = images_.find("IMG_Tsubu");
    // Both kinds of effect are made once as fixed pools and reused, so a tap creates no new
    // display objects.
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
    listenFever();
}

void CharaField::createFeverTsubu() {
    // The wall is built once; a later call keeps the one there is.
    if (wall_) return;
    FeverWallHost& host = *this;
    wall_ = std::make_unique<FeverWall>(mc_, images_.find("IMG_FeverTsubu"), host);
    // The design's own children were there before the wall, so they are lifted over it again. The
    // count goes first and ends up below the fever elements.
    mc_.raiseToTop(&count_text);
    for (std::string_view name : FEVER_ELEMENTS) mc_.raiseToTop(&rt::requireChildObject(mc_, name));
}

void CharaField::listenFever() {
    // Dropping the old tokens first keeps a repeated call from handling each touch twice.
    unlistenFever();
    auto at = [](const rt::TouchEvent& e) { return rt::Point{e.stageX, e.stageY}; };
    feverTokens_[0] = fever_btn.on(rt::TouchType::Down, [this](rt::TouchEvent&) { _fever_btn(); });
    feverTokens_[1] = mc_.on(rt::TouchType::Down,
                             [this, at](rt::TouchEvent& e) { wall_->_fever_tapDown(at(e)); });
    // Over is treated like Down, so a finger that slides in from outside also starts a stroke on
    // the wall; Out ends it as Up does.
    feverTokens_[2] = mc_.on(rt::TouchType::Over,
                             [this, at](rt::TouchEvent& e) { wall_->_fever_tapDown(at(e)); });
    feverTokens_[3] = mc_.on(rt::TouchType::Move,
                             [this, at](rt::TouchEvent& e) { wall_->_fever_tapMove(at(e)); });
    feverTokens_[4] = mc_.on(rt::TouchType::Up, [this](rt::TouchEvent&) { wall_->_fever_tapUp(); });
    feverTokens_[5] =
        mc_.on(rt::TouchType::Out, [this](rt::TouchEvent&) { wall_->_fever_tapUp(); });
}

void CharaField::unlistenFever() {
    // Token 0 was given by fever_btn and the others by mc_, and each must go back to the object
    // that gave it. listenFever calls this before its first registration, so the tokens can be
    // empty here.
    fever_btn.off(feverTokens_[0]);
    for (size_t i = 1; i < feverTokens_.size(); ++i) mc_.off(feverTokens_[i]);
    feverTokens_.fill({});
}

void CharaField::onTapDown(rt::TouchEvent& event) {
    const SoundSystem& sound = services_->sound;
    sound.play(sound.chocoTapSound, *sound.soundTransform100);
    // The touch comes in stage units and the effects are children of mc_, hence the conversion.
    // The casts cut toward zero: 120.8 becomes 120.
    rt::Point local = mc_.globalToLocal({event.stageX, event.stageY});
    double px = static_cast<int32_t>(local.x);
    double py = static_cast<int32_t>(local.y);
    setTsubuEffect(px, py);
    // The amount is read before mainTap, so the number shown does not depend on anything mainTap
    // changes.
    setNumEffect(px, py, parentMC->tapGrains());
    parentMC->mainTap();
    tapFlg = 1;
    tap_mc_->scaleX = TAP_SCALE;
    tap_mc_->scaleY = TAP_SCALE;
}

void CharaField::onTapRelease() {
    // Up and Out both end up here. The first one after a press restores the size, and an Out
    // without a press does nothing.
    if (tapFlg != 1) return;
    tap_mc_->scaleX = 1;
    tap_mc_->scaleY = 1;
    tapFlg = 0;
}

void CharaField::_remove() {
    unlistenFever();
    // A null tap_mc_ marks the removal as done, so the destructor can call this again after an
    // earlier _remove.
    if (!tap_mc_) return;
    for (auto& token : tapTokens_) {
        if (token) tap_mc_->off(token);
        token = {};
    }
    tap_mc_->gotoAndStop(1);
    tapIn_->gotoAndStop(1);
    mc_.removeChild(tap_mc_);
    // Once removed from mc_ the clip may no longer exist. The methods that can still be called
    // afterwards test these pointers for null.
    tap_mc_ = nullptr;
    tapIn_ = nullptr;
}

void CharaField::play_loop() {
    for (auto& effect : tsubuEffArray_) effect->play_loop();
    for (auto& effect : numEffArray_) effect->play_loop();
    if (wall_) wall_->play_loop();
}

void CharaField::playTapMC() {
    if (tapIn_) tapIn_->gotoAndPlay(ANIME_FIRST);
}

void CharaField::setChocoSeaY(int32_t souchiNum) {
    // With 0 the sea lies at CHOCO_SEA_Y_MAX, and each unit of souchiNum moves it one step. The
    // max keeps y from falling below CHOCO_SEA_Y_MIN however large the number grows.
    double y = CHOCO_SEA_Y_MAX + souchiNum * CHOCO_SEA_Y_MOVE_TANNI;
    sea_mc.setY(std::max(y, CHOCO_SEA_Y_MIN));
}

void CharaField::setTsubuEffect(double x, double y) {
    // Takes the first idle effect. When all are in flight the new one is dropped, which costs only
    // the picture: onTapDown still calls mainTap.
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
    // Shows the number 1 and nothing more; no count changes here.
    setNumEffect(AUTO_TSUBU_X, AUTO_TSUBU_Y, 1);
}

void CharaField::playChocoKachiSound() {
    // The frame script is in place from construction on and could fire before _start. parentMC and
    // services_ are set together, so one test covers both.
    if (!parentMC) return;
    const SoundSystem& sound = services_->sound;
    sound.play(sound.chocoKachiSound1, *sound.soundTransform30);
    sound.play(sound.chocoKachiSound2, *sound.soundTransform30);
}

// ---- fever ----

void CharaField::setFeverTime() {
    if (!wall_) return;
    wall_->feverDispStat = FeverWall::READY;
    // The last frame script of the switch hides it, so every fever has to make it visible again
    // before playing it.
    fever_btn.visible = true;
    fever_btn.gotoAndPlay(2);
    feverYokoku_board.gotoAndPlay(2);
    limitIn_.gotoAndStop(1);
}

void CharaField::_fever_btn() {
    // Only READY answers. Once startFeverTime has set INTRO, further touches on the departing
    // switch are ignored. The start goes through the owner, not straight to this class's own
    // startFeverTime.
    if (!wall_ || wall_->feverDispStat != FeverWall::READY || !parentMC) return;
    parentMC->startFeverTime();
}

void CharaField::startFeverTime() {
    if (!wall_) return;
    wall_->feverDispStat = FeverWall::INTRO;
    wall_->feverDispCnt = 0;
    // The tap target plays to its rest frame and waits there through the fever; endFeverTime sends
    // it on, back to frame 1.
    if (tap_mc_) tap_mc_->gotoAndPlay(2);
    playOnFromNext(fever_btn);
    limit_board.visible = true;
    limit_board.gotoAndPlay(2);
    // The board shows the full time at once, without waiting for the first dispFeverLimit.
    setDigits(numberScratch_, FEVER_LIMIT_START);
    limitText_.setText(numberScratch_);
    setsumei_mc.visible = true;
    setsumei_mc.gotoAndPlay(2);
    wall_->setAllFeverTsubu();
}

void CharaField::endFeverTime() {
    if (!wall_) return;
    // Also when the wall has not arrived yet: it goes straight back up.
    wall_->feverDispStat = FeverWall::SLIDE_OUT;
    wall_->feverDispCnt = 0;
    // The notice board has rested on frame 12 since setFeverTime. Played on, it returns to frame
    // 1, where the countdown shows.
    playOnFromNext(feverYokoku_board);
    playOnFromNext(limit_board);
    if (tap_mc_) playOnFromNext(*tap_mc_);
    // Starts the inner animation from its first frame again, in case stopChocoAnime had halted it.
    if (tapIn_) tapIn_->gotoAndPlay(ANIME_FIRST);
}

void CharaField::stopChocoAnime() {
    if (tapIn_) tapIn_->gotoAndStop(1);
}

void CharaField::dispFeverLimit(int32_t seconds) {
    // The board's inner clip has its warning look on frame 2, used from FEVER_LIMIT_WARN seconds
    // downward, that value included.
    limitIn_.gotoAndStop(seconds <= FEVER_LIMIT_WARN ? 2 : 1);
    setDigits(numberScratch_, seconds);
    limitText_.setText(numberScratch_);
}

void CharaField::dispFeverYokokuTime(std::string_view text) {
    yokokuText_.setText(text);
}

void CharaField::addFeverTsubuNum(int32_t count) {
    if (!parentMC) return;
    const SoundSystem& sound = services_->sound;
    sound.play(sound.chocoTapSound, *sound.soundTransform100);
    // The owner adds the count first, because dispFeverTsubuNum reads the total back from it.
    parentMC->addFeverTsubuCnt(count);
    dispFeverTsubuNum();
}

void CharaField::dispFeverTsubuNum() {
    if (!parentMC) return;
    setDigits(numberScratch_, parentMC->feverTsubuTotal());
    count_text.setText(numberScratch_);
    count_text.visible = true;
}

void CharaField::delFeverTsubuNum() {
    count_text.setText("");
    count_text.visible = false;
}

void CharaField::playFeverMoney(std::string_view text) {
    feverMoneyText_.setText(text);
    // playOnce hides the clip at its end, so each showing turns it visible again. A call during a
    // showing starts over from frame 2 with the new text.
    feverMoney_eff.visible = true;
    feverMoney_eff.gotoAndPlay(2);
}
