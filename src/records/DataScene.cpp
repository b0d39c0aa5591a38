#include "records/DataScene.hpp"

#include <optional>

#include "app/MainServices.hpp"
#include "app/ScreenParts.hpp"
#include "common/Ad.hpp"
#include "runtime/TextField.hpp"

namespace {

// The order the elements are raised to the top, each above the one before.
constexpr std::string_view RAISE_ORDER[] = {"info_bar",   "menu_bar",      "op_pop",
                                            "houchi_pop", "kakushi_right", "kakushi_left",
                                            "culc_mc",    "loading"};

// Elements that stick to the visible top edge (+ stdY) and those that sink half as far as
// the menu bar on a tall display (- stdY / 2). The ad's label and tray (waku5, shown only
// while the ad is) go with the ad.
constexpr std::string_view TOP_BAND[] = {"info_bar", "data_logo"};
constexpr std::string_view SHARE_BAND[] = {"tw_btn", "line_btn", "fb_btn",
                                           "sns_mc", "dummy_ad", "waku5"};

rt::Clip& layoutPart(DataScene& screen, MainServices& owner, std::string_view instance) {
    return ScreenParts::layoutPart(screen, owner, "DataScene", instance);
}

}  // namespace

DataScene::DataScene(int32_t sceneNoIn, MainServices& owner)
    : Screen(sceneNoIn, owner, AD_SLOTS, AD_PAUSED),
      back_mc(layoutPart(*this, owner, "back_mc")),
      data_logo(layoutPart(*this, owner, "data_logo")),
      data_board(layoutPart(*this, owner, "data_board")),
      op_btn(layoutPart(*this, owner, "op_btn")),
      review_btn(layoutPart(*this, owner, "review_btn")),
      sns_mc(layoutPart(*this, owner, "sns_mc")),
      tw_btn(layoutPart(*this, owner, "tw_btn")),
      line_btn(layoutPart(*this, owner, "line_btn")),
      fb_btn(layoutPart(*this, owner, "fb_btn")),
      info_bar(layoutPart(*this, owner, "info_bar")),
      menu_bar(layoutPart(*this, owner, "menu_bar")),
      op_pop(layoutPart(*this, owner, "op_pop")),
      houchi_pop(layoutPart(*this, owner, "houchi_pop")),
      kakushi_right(layoutPart(*this, owner, "kakushi_right")),
      kakushi_left(layoutPart(*this, owner, "kakushi_left")),
      culc_mc(layoutPart(*this, owner, "culc_mc")),
      loading(layoutPart(*this, owner, "loading")),
      dummy_ad(rt::requireChildObject(*this, "dummy_ad")),
      dataBoard(data_board),
      opPop(op_pop),
      houchiPop(houchi_pop),
      moneyText_(rt::requireChild<rt::TextField>(info_bar, "_in.money_text")),
      mpsText_(rt::requireChild<rt::TextField>(info_bar, "_in.mps_text")),
      gameInfoMark_(rt::requireChildObject(menu_bar, "game_btn.info_mark")),
      shopInfoMark_(rt::requireChildObject(menu_bar, "shop_btn.info_mark")) {
    name = "DataScene";
    stop();
    loadLastSnsTime();
    shiftForScreen();
    raiseInOrder();
    opPop._set(*this, OpPop::MODE_RECORDS);
    houchiPop._set(*this);
    sns_mc.visible = false;
    // Written now as well, so the board never shows its placeholders under the covers.
    dataBoard.reload(parentMC.economy);
    reloadMps();
    reloadMoney();
}

// The listeners capture this object, so they must go even if _remove was never called. After
// _remove the table is empty and this does nothing. The targets still live here, since members and
// base classes are destroyed after this body.
DataScene::~DataScene() {
    unlistenControls();
}

// A missing entry, one that is not a number and one below 1 all count as 0, meaning no offer was
// ever taken. The 12-hour test then passes at once, and only the need for a played fever still
// holds the offer back.
void DataScene::loadLastSnsTime() {
    const rt::Value* value = so.get("lastSnsTime");
    std::optional<double> saved = value ? value->number() : std::nullopt;
    lastSnsTime = saved && *saved >= 1 ? *saved : 0;
}

// The shifts are relative, so this may run only once per screen. With stdY = -41 the top band
// moves by -41, the menu bar by +41 and the share band by +20.5; dividing by 2.0 keeps the half
// that integer division would drop.
void DataScene::shiftForScreen() {
    for (std::string_view instance : TOP_BAND) rt::requireChildObject(*this, instance).y += stdY;
    menu_bar.y -= stdY;
    for (std::string_view instance : SHARE_BAND)
        rt::requireChildObject(*this, instance).y -= stdY / 2.0;
    // Both popups wait hidden at CLOSED_X until their openOnScreen is called.
    for (rt::Clip* popup : {&op_pop, &houchi_pop}) {
        popup->x = CLOSED_X;
        popup->visible = false;
    }
    info_bar.stop();
    info_bar.mouseEnabled = false;
    moneyText_.mouseEnabled = false;
    mpsText_.mouseEnabled = false;
    gameInfoMark_.visible = false;
    shopInfoMark_.visible = false;
}

// As shiftForScreen would have placed them; the rectangle slot follows its marker.
void DataScene::refitScreen(int32_t dStdY) {
    for (std::string_view instance : TOP_BAND) rt::requireChildObject(*this, instance).y += dStdY;
    menu_bar.y -= dStdY;
    for (std::string_view instance : SHARE_BAND)
        rt::requireChildObject(*this, instance).y -= dStdY / 2.0;
    if (gameFlg == 1) parentMC.ad_300_250->_move(Ad::markerRect(dummy_ad, *this));
}

void DataScene::raiseInOrder() {
    for (std::string_view instance : RAISE_ORDER)
        raiseToTop(&rt::requireChildObject(*this, instance));
}

void DataScene::_start() {
    loading.visible = false;
    // With culcFlg at 1 or 2 the offline-earnings cycle is under way, so its cover stays up for
    // culcStep to deal with.
    int32_t culcFlg = parentMC.economy.culcFlg;
    if (culcFlg != 1 && culcFlg != 2) culc_mc.visible = false;
    listenControls();
    startAd();
    parentMC.setMainSound(OpPop::FACTORY_MUSIC);
    gameFlg = 1;
}

void DataScene::listenControls() {
    // A second _start would otherwise overwrite the stored tokens, leaving the first set of
    // listeners attached with no way to remove them.
    unlistenControls();
    struct Control {
        rt::DisplayObject& target;
        void (DataScene::*handler)();
    };
    const Control controls[] = {
        {op_btn, &DataScene::_op_btn},
        {review_btn, &DataScene::_review_btn},
        {rt::requireChildObject(tw_btn, "_in"), &DataScene::_tw_btn},
        {rt::requireChildObject(line_btn, "_in"), &DataScene::_line_btn},
        {rt::requireChildObject(fb_btn, "_in"), &DataScene::_fb_btn},
        {rt::requireChildObject(info_bar, "_in.jisha_icon"), &DataScene::_osusume_btn},
        {rt::requireChildObject(menu_bar, "game_btn"), &DataScene::_game_btn},
        {rt::requireChildObject(menu_bar, "shop_btn"), &DataScene::_shop_btn},
        {rt::requireChildObject(menu_bar, "data_btn"), &DataScene::_data_btn},
    };
    // A control added to the table without enlarging handlers_ in the header fails to compile
    // here, instead of being left without a listener.
    static_assert(std::size(controls) == std::tuple_size_v<decltype(handlers_)>);
    for (size_t i = 0; i < handlers_.size(); ++i) {
        // The table is local to this call, so the lambda takes its own copy of the method pointer.
        // The target is stored as the address of the display object itself, which stays valid
        // after the table is gone.
        auto handler = controls[i].handler;
        handlers_[i].target = &controls[i].target;
        handlers_[i].token = controls[i].target.on(
            rt::TouchType::Down, [this, handler](rt::TouchEvent&) { (this->*handler)(); });
    }
}

void DataScene::unlistenControls() {
    for (Handler& h : handlers_) {
        if (h.target && h.token) h.target->off(h.token);
        // Clearing the entry makes repeated calls harmless, as when the destructor follows
        // _remove.
        h = {};
    }
}

void DataScene::_remove() {
    gameFlg = 0;
    unlistenControls();
    stopAd();
    opPop._remove();
    houchiPop._remove();
}

void DataScene::play_loop() {
    if (gameFlg == 0) return;
    if (culcStep()) return;
    dataBoard.reload(parentMC.economy);
    checkSnsFever();
    checkShopInfo();
    checkFever();
    reloadMoney();
}

// The offline-earnings cycle: true while it takes this frame.
bool DataScene::culcStep() {
    return ScreenParts::culcStep(parentMC, culc_mc, true);
}

// Any state but 0 ends the check, so a visit shows at most one offer, and one that is showing
// stays until it is taken. The wait must be strictly exceeded: exactly 43200000 ms after the last
// taking the offer is still held, and one millisecond later it appears.
void DataScene::checkSnsFever() {
    if (snsFeverStat != 0 || parentMC.economy.feverTimeNum < 1) return;
    // A time in the future (the clock was set back) holds the offer until 12 hours after it.
    if (parentMC.platform.clock.wallMs() - lastSnsTime <= SNS_FEVER_TIME_KANKAKU) return;
    snsFeverStat = 1;
    sns_mc.visible = true;
}

void DataScene::checkShopInfo() {
    ScreenParts::checkShopInfo(parentMC, shopInfoFlg, shopInfoMark_);
}

// Only a regular fever is told of here; the share fever waits for the factory screen.
void DataScene::checkFever() {
    ScreenParts::checkFeverDue(parentMC, feverStat, gameInfoMark_);
}

void DataScene::reloadMoney() {
    ScreenParts::showMoney(parentMC, moneyText_, numberScratch_);
}

void DataScene::reloadMps() {
    ScreenParts::showMps(parentMC, mpsText_, numberScratch_);
}

void DataScene::openOpPop() {
    // The rectangle slot's web view would cover the story.
    stopRecAd();
    opPop.openOnScreen();
}

// The rectangle slot stopped by openOpPop comes back only through this call, and only after the
// popup has been told to close, so that its web view does not return over the story.
void DataScene::closeOpPop() {
    opPop.closeOnScreen();
    startRecAd();
}

void DataScene::openHouchiPop() {
    parentMC.platform.log.debug("DataScene:openHouchiPop");
    houchiPop.openOnScreen();
}

void DataScene::closeHouchiPop() {
    houchiPop.closeOnScreen();
}

// The time goes both to the member that checkSnsFever reads and to the saved record. Flushing at
// once keeps the 12-hour wait even if the game ends right after the share. The flag sits on Main
// because this screen is gone by the time the factory screen opens.
void DataScene::setSnsFever() {
    lastSnsTime = parentMC.platform.clock.wallMs();
    so.set("lastSnsTime", rt::Value(lastSnsTime));
    so.flush();
    sns_mc.visible = false;
    parentMC.snsFeverFlg = 1;
}

void DataScene::share(void (MainServices::*shareOn)(std::string_view)) {
    (parentMC.*shareOn)("");
    // Nothing tells whether a share was posted: the press itself earns the fever.
    if (snsFeverStat != 1) return;
    setSnsFever();
    snsFeverStat = 2;
}

void DataScene::_op_btn() {
    playClickSound();
    openOpPop();
}

void DataScene::_review_btn() {
    parentMC._review();
}

void DataScene::_tw_btn() {
    share(&MainServices::_tw);
}

void DataScene::_line_btn() {
    share(&MainServices::_line);
}

void DataScene::_fb_btn() {
    share(&MainServices::_fb);
}

void DataScene::_osusume_btn() {
    playClickSound();
    parentMC.platform.log.debug("DataScene:_osusume_btn");
    // Pauses every slot while the panel covers the screen.
    parentMC.openOwnApps();
}

void DataScene::_game_btn() {
    playClickSound();
    // The switch drops this screen: nothing of it may run after this call.
    parentMC.toGame();
}

// The sound is played first so that the switch stays the last statement, as in _game_btn.
void DataScene::_shop_btn() {
    playClickSound();
    parentMC.toShop();
}

// The button stands for the screen already showing, so a press does nothing, not even a click
// sound.
void DataScene::_data_btn() {}

void DataScene::playJajanSound() {
    sound.play(sound.jajanSound, *sound.soundTransform100);
}

// From here to stopLargeAd the methods only forward to Main, so the popups can work through their
// host interfaces without knowing who owns the music and the large slot.
void DataScene::setMainSound(int32_t track) {
    parentMC.setMainSound(track);
}

// Icon slot 2 keeps the place the factory screen gave it; this screen never shows its marker.
void DataScene::startAd() {
    parentMC.ad_fotter->_start();
    startRecAd();
    parentMC.ad_icon2->_start();
}

// The marker is measured again at each start, in this screen's coordinates. It must run after
// shiftForScreen has moved dummy_ad, and the area is set before the slot starts.
void DataScene::startRecAd() {
    parentMC.ad_300_250->_set(Ad::markerRect(dummy_ad, *this), REC_AD_RELOAD_SECONDS);
    parentMC.ad_300_250->_start();
}

void DataScene::stopRecAd() {
    parentMC.ad_300_250->_stop();
}

void DataScene::inspect(rt::FieldSink& sink) const {
    sink.field("sceneNo", sceneNo);
    sink.field("gameFlg", gameFlg);
    sink.field("feverStat", feverStat);
    sink.field("shopInfoFlg", shopInfoFlg);
    sink.field("snsFeverStat", snsFeverStat);
    sink.field("lastSnsTime", lastSnsTime);
    sink.field("houchiPopStat", houchiPop.stat);
    sink.field("opPopStat", opPop.stat);
    sink.field("tsubuCnt", opPop.tsubuCnt);
}
