/*
 * Runs the factory screen: a scrolling column of the character field and floor rows under fixed
 * bars and popups. The constructor lays everything out and restores the saved floors, _start
 * attaches the controls and advertisements, and play_loop advances the parts once gameFlg is set;
 * _remove undoes the listening and stops the parts. Floors and popups call back into this class
 * through host interfaces, and purchases go to the save data first, after which the display is
 * read again from the economy. feverStat is the shared gate that holds back touches while a fever
 * is on.
 */
#include "factory/GameScene.hpp"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "app/IntMath.hpp"
#include "app/MainServices.hpp"
#include "app/SaveArray.hpp"
#include "app/SaveRules.hpp"
#include "app/ScreenParts.hpp"
#include "factory/Floor.hpp"
#include "factory/FloorBtn.hpp"
#include "factory/YScroll.hpp"
#include "runtime/DesignLibrary.hpp"
#include "runtime/TextField.hpp"

namespace {

// The order the elements are raised to the top, each above the one before.
constexpr std::string_view RAISE_ORDER[] = {
    "chara_field", "tuto_mc1",      "tuto_mc2",     "menu_bar",   "floor_pop", "info_bar",
    "news_btn",    "start_logo",    "end_logo",     "result_pop", "tuto_pop",  "op_pop",
    "houchi_pop",  "kakushi_right", "kakushi_left", "culc_mc",    "loading",
};

// Elements that move up into the extra top band by stdY.
constexpr std::string_view TOP_BAND[] = {"info_bar", "news_btn",   "chara_field", "tuto_mc1",
                                         "tuto_mc2", "start_logo", "end_logo",    "icon2"};

// Popups of later parts start off the stage.
constexpr std::string_view CLOSED_POPUPS[] = {"floor_pop", "result_pop", "tuto_pop", "op_pop",
                                              "houchi_pop"};

struct MenuButton {
    std::string_view name;
    // Whether the button waits while a fever runs or the tutorial waits at step 5.
    bool gated;
    // Null: the factory button, which puts the list back at its start.
    void (MainServices::*toScreen)();
};

rt::Clip& layoutPart(GameScene& screen, MainServices& owner, std::string_view instance) {
    return ScreenParts::layoutPart(screen, owner, "GameScene", instance);
}

}  // namespace

// The body's order matters. shiftForScreen comes first because MAX_Y and the floor positions are
// read from the shifted chara_field. The floors are created before raiseInOrder, or they would
// cover the bars and popups, and before the scroller, which receives pointers to them.
// openSavedFloors needs the finished rows.
GameScene::GameScene(int32_t sceneNoIn, MainServices& owner)
    : Screen(sceneNoIn, owner, AD_SLOTS, AD_PAUSED),
      floorOpenFlgArray(owner.economy.floorOpenFlgArray),
      souchiNumArray(owner.economy.souchiNumArray),
      mainItemBuyFlgArray(owner.economy.mainItemBuyFlgArray),
      info_bar(layoutPart(*this, owner, "info_bar")),
      news_btn(layoutPart(*this, owner, "news_btn")),
      chara_field_mc(layoutPart(*this, owner, "chara_field")),
      tuto_mc1(layoutPart(*this, owner, "tuto_mc1")),
      tuto_mc2(layoutPart(*this, owner, "tuto_mc2")),
      start_logo(layoutPart(*this, owner, "start_logo")),
      end_logo(layoutPart(*this, owner, "end_logo")),
      icon2(layoutPart(*this, owner, "icon2")),
      menu_bar(layoutPart(*this, owner, "menu_bar")),
      floor_pop_mc(layoutPart(*this, owner, "floor_pop")),
      result_pop(layoutPart(*this, owner, "result_pop")),
      tuto_pop(layoutPart(*this, owner, "tuto_pop")),
      op_pop(layoutPart(*this, owner, "op_pop")),
      houchi_pop(layoutPart(*this, owner, "houchi_pop")),
      kakushi_left(layoutPart(*this, owner, "kakushi_left")),
      kakushi_right(layoutPart(*this, owner, "kakushi_right")),
      culc_mc(layoutPart(*this, owner, "culc_mc")),
      loading(layoutPart(*this, owner, "loading")),
      chara_field(chara_field_mc, owner.platform.design, owner.platform.images),
      floor_pop(floor_pop_mc),
      houchiPop(houchi_pop),
      resultPop(result_pop),
      news(owner, news_btn, feverStat),
      tutorial(owner, {tuto_mc1, tuto_mc2, tuto_pop, op_pop, chara_field, gameFlg}),
      moneyText_(rt::requireChild<rt::TextField>(info_bar, "_in.money_text")),
      mpsText_(rt::requireChild<rt::TextField>(info_bar, "_in.mps_text")),
      jishaIcon_(rt::requireChildObject(info_bar, "_in.jisha_icon")),
      shopInfoMark_(rt::requireChildObject(menu_bar, "shop_btn.info_mark")),
      fever_(*this) {
    name = "GameScene";
    stop();
    loadSaved();
    shiftForScreen();
    MAX_Y = static_cast<int32_t>(chara_field_mc.y);
    culcMinY();
    createFloors();
    raiseInOrder();
    // All that travels with the list belongs here. refitScreen also consults this list to leave
    // the moving of these objects to the scroller.
    std::vector<rt::DisplayObject*> objList{&chara_field_mc};
    for (auto& floor : floorArray) objList.push_back(floor.get());
    for (auto& button : floorBtnArray) objList.push_back(button.get());
    objList.push_back(&tuto_mc1);
    objList.push_back(&tuto_mc2);
    yScroll = std::make_unique<YScroll>(std::move(objList), *this, MAX_Y, MIN_Y);
    setTapMoney();
    floor_pop._set(*this, parentMC);
    tutorial._set();
    houchiPop._set(*this);
    resultPop._set(*this);
    chara_field._start(*this, parentMC);
    setChocoSeaY();
    openSavedFloors();
    reloadMps();
    reloadMoney();
    news._set();
    // The fever button and the notice board's "ready" badge come up by themselves when the
    // fever is due: their images ahead of need.
    rt::DrawAhead& ahead = parentMC.platform.stage.drawAhead();
    ahead.addImages(chara_field.feverBtn());
    ahead.addImages(chara_field.feverNoticeBoard());
}

// May follow _remove: the tokens held here are emptied when they are released, so a second pass
// finds nothing to take off.
GameScene::~GameScene() {
    unlistenControls();
}

void GameScene::loadSaved() {
    // Read as the integer fields they are: truncated and wrapped, never cast out of range.
    SaveRules rules(so);
    feverTsubuCntKiroku = rules.intAtLeastOne("feverTsubuCntKiroku", feverTsubuCntKiroku);
}

// The bands move apart by stdY: at -50 the top elements rise by 50 and the menu bar sinks by 50.
void GameScene::shiftForScreen() {
    for (std::string_view instance : TOP_BAND) rt::requireChildObject(*this, instance).y += stdY;
    menu_bar.y -= stdY;
    parkAll(CLOSED_POPUPS);
    info_bar.stop();
    // Touches are declined object by object and the children are left enabled, because jisha_icon
    // inside the same bar has to receive its own.
    info_bar.mouseEnabled = false;
    rt::requireChildObject(info_bar, "_in").mouseEnabled = false;
    moneyText_.mouseEnabled = false;
    mpsText_.mouseEnabled = false;
    news_btn.gotoAndStop(NewsPanel::CLOSED_FRAME);
    for (rt::Clip* clip : {&start_logo, &end_logo}) clip->gotoAndStop(1);
    TutoPop::setHint(tuto_mc1);
    TutoPop::setHint(tuto_mc2);
    shopInfoMark_.visible = false;
}

// The top band and the menu bar move as shiftForScreen would have placed them; the list moves
// with the top band and keeps its scroll position within its new bounds.
void GameScene::refitScreen(int32_t dStdY) {
    const auto& scrolled = yScroll->objList;
    for (std::string_view instance : TOP_BAND) {
        rt::DisplayObject& obj = rt::requireChildObject(*this, instance);
        // Objects in the scroll list are moved by reshape below; shifting them here too would move
        // them twice.
        if (std::find(scrolled.begin(), scrolled.end(), &obj) == scrolled.end()) obj.y += dStdY;
    }
    menu_bar.y -= dStdY;
    MAX_Y += dStdY;
    // culcMinY reads stdY and displaynHeight, so both must already hold the new screen's values
    // when this method is called.
    culcMinY();
    yScroll->reshape(dStdY, MAX_Y, MIN_Y);
}

// Finds the lowest scroll position, at which the end of the list meets the menu bar. If the field,
// floors and bar add up to 2000, stdY is -50 and the display is 1060 high, the height is 2050 and
// MIN_Y is -990. A list that fits the display gives 0.
void GameScene::culcMinY() {
    int32_t height = CHARA_FIELD_HEIGHT + FLOOR_HEIGHT * FLOOR_NUM_MAX + MENU_BAR_HEIGHT - stdY;
    MIN_Y = height > displaynHeight ? displaynHeight - height : 0;
}

void GameScene::createFloors() {
    const rt::Platform& platform = parentMC.platform;
    // Sized beforehand because the loop fills it from the last index down.
    floorArray.resize(FLOOR_NUM_MAX);
    // Floor 12 first, each above the last: a row covers the one below it.
    for (int32_t i = FLOOR_NUM_MAX - 1; i >= 0; --i) {
        auto floor = std::make_shared<Floor>(*this, platform.design, platform.images, i);
        floor->name = "floorArray[" + std::to_string(i) + "]";
        floor->x = 0;
        floor->y = chara_field_mc.y + CHARA_FIELD_HEIGHT + FLOOR_HEIGHT * i;
        addChild(floor);
        floorArray[static_cast<size_t>(i)] = std::move(floor);
    }
    // A second loop, so that the buttons lie above all the rows; made together with the rows, a
    // button could be covered by a row added later.
    for (int32_t i = 0; i < FLOOR_NUM_MAX; ++i) {
        auto button = std::make_shared<FloorBtn>(platform.design, i);
        button->name = "floorBtnArray[" + std::to_string(i) + "]";
        // Five sixths of the width are kept inside the right edge: on a stage 640 wide a button of
        // 60 gets x 590.
        button->x = stageWidth - button->localBounds().w * 5 / 6;
        button->y = floorArray[static_cast<size_t>(i)]->y;
        addChild(button);
        floorBtnArray.push_back(std::move(button));
    }
}

void GameScene::raiseInOrder() {
    for (std::string_view instance : RAISE_ORDER)
        raiseToTop(&rt::requireChildObject(*this, instance));
}

// The bought item with the highest index sets the value; items do not add up. With items 0 and 2
// bought the result is MAIN_ITEM_MAGNI[2], and with none it is 1.
void GameScene::setTapMoney() {
    tapMoney = 1;
    for (int32_t i = 0; i < MAIN_ITEM_MAX; ++i) {
        if (SaveArray::get(mainItemBuyFlgArray, i) == 1)
            tapMoney = MAIN_ITEM_MAGNI[static_cast<size_t>(i)];
    }
}

void GameScene::openSavedFloors() {
    for (int32_t i = 0; i < FLOOR_NUM_MAX; ++i) {
        if (SaveArray::get(floorOpenFlgArray, i) != 1) continue;
        Floor& floor = *floorArray[static_cast<size_t>(i)];
        floor._open();
        int32_t count = SaveArray::get(souchiNumArray, i);
        // A negative saved count is passed over, leaving the row open with the 0 devices it was
        // built with.
        if (count >= 0) floor.setFloorLv(count);
    }
}

// Loading is hidden and the controls come alive before the game state is looked at. If
// gameStartFlg is 1, gameFlg is set and the frame loop runs from the next call; otherwise it is
// not set here, and play_loop returns at once for as long as it stays 0.
void GameScene::_start() {
    loading.visible = false;
    int32_t culcFlg = parentMC.economy.culcFlg;
    if (culcFlg == 0 || culcFlg == 3) culc_mc.visible = false;
    yScroll->_start();
    listenControls();
    startAd();
    parentMC.setMainSound(1);
    int32_t tutoFlg = parentMC.economy.tutoFlg;
    if (tutoFlg >= Tutorial::STEP_ANIME) chara_field.playTapMC();
    tutorial._start();
    if (parentMC.economy.gameStartFlg == 1) {
        gameFlg = 1;
        return;
    }
    // Without a started game the culc_mc clip is hidden whatever culcFlg says.
    culc_mc.visible = false;
}

namespace {

// The position in this table is also the index into menuTokens_ and the argument of onMenu, so the
// token array and the table must keep the same length.
constexpr MenuButton MENU_BUTTONS[] = {
    {"game_btn", false, nullptr},
    {"shop_btn", true, &MainServices::toShop},
    {"data_btn", true, &MainServices::toData},
};

}  // namespace

// Call once between two unlistenControls: the floor tokens are appended, and their position has to
// match the button's in floorBtnArray when they are released.
void GameScene::listenControls() {
    for (size_t i = 0; i < menuTokens_.size(); ++i) {
        auto& button = rt::requireChildObject(menu_bar, MENU_BUTTONS[i].name);
        auto index = static_cast<int32_t>(i);
        menuTokens_[i] =
            button.on(rt::TouchType::Down, [this, index](rt::TouchEvent&) { onMenu(index); });
    }
    // A floor needs both touch events, since only the release can tell a tap from the start of a
    // scroll.
    for (int32_t i = 0; i < FLOOR_NUM_MAX; ++i) {
        FloorBtn& button = *floorBtnArray[static_cast<size_t>(i)];
        floorDownTokens_.push_back(button.on(
            rt::TouchType::Down, [this, i](rt::TouchEvent& event) { onFloorDown(i, event); }));
        floorUpTokens_.push_back(button.on(
            rt::TouchType::Up, [this, i](rt::TouchEvent& event) { onFloorUp(i, event); }));
    }
    news.listen();
    // The own-apps panel waits for the fever gate.
    jishaToken_ = jishaIcon_.on(rt::TouchType::Down, [this](rt::TouchEvent&) {
        if (feverStat >= 2) return;
        playClickSound();
        parentMC.platform.log.debug("GameScene:_osusume_btn");
        parentMC.openOwnApps();
    });
}

// Copes with a screen that was never started: empty menu tokens are skipped and the floor token
// lists have no entries.
void GameScene::unlistenControls() {
    for (size_t i = 0; i < menuTokens_.size(); ++i) {
        if (menuTokens_[i])
            rt::requireChildObject(menu_bar, MENU_BUTTONS[i].name).off(menuTokens_[i]);
        menuTokens_[i] = {};
    }
    for (size_t i = 0; i < floorDownTokens_.size(); ++i) {
        floorBtnArray[i]->off(floorDownTokens_[i]);
        floorBtnArray[i]->off(floorUpTokens_[i]);
    }
    floorDownTokens_.clear();
    floorUpTokens_.clear();
    news.unlisten();
    if (jishaToken_) jishaIcon_.off(jishaToken_);
    jishaToken_ = {};
}

void GameScene::onMenu(int32_t index) {
    const MenuButton& button = MENU_BUTTONS[index];
    // The menu is held back for feverStat 2 to 5 only, whereas floors and the jisha icon are held
    // back from 2 upwards.
    bool feverRuns = feverStat >= 2 && feverStat <= 5;
    if (button.gated && (feverRuns || tutorial.waiting())) return;
    playClickSound();
    if (!button.toScreen) {
        yScroll->setStdPosition();
        return;
    }
    // The switch drops this screen: nothing of it may run after this call.
    (parentMC.*button.toScreen)();
}

void GameScene::onFloorDown(int32_t, const rt::TouchEvent& event) {
    floorTapFlg = 1;
    floorTapY = static_cast<int32_t>(event.stageY);
}

// Compares the vertical travel of the finger in stage coordinates, because the button itself moves
// along with the list. A touch from 300 to 312 gives -12, squared 144, which is measured against
// FLOOR_TAP_SLOP_SQ; squaring makes the direction irrelevant, and 64 bits leave room for the
// product.
void GameScene::onFloorUp(int32_t floor, const rt::TouchEvent& event) {
    if (floorTapFlg == 0) return;
    int64_t moved = static_cast<int64_t>(floorTapY) - static_cast<int64_t>(event.stageY);
    if (moved * moved > FLOOR_TAP_SLOP_SQ) {
        floorTapFlg = 0;
        return;
    }
    if (feverStat >= 2) return;
    openFloorPop(floor);
    playClickSound();
}

// gameFlg goes first, so any later play_loop call returns before it touches parts that are being
// shut down.
void GameScene::_remove() {
    gameFlg = 0;
    unlistenControls();
    stopAd();
    floor_pop._remove();
    park(result_pop);
    resultPop._remove();
    tutorial._remove();
    houchiPop._remove();
    chara_field._remove();
    if (yScroll) yScroll->_remove();
}

// One frame of the screen. While culcStep claims the frame nothing else moves. reloadMoney follows
// the fever step, so the sum shown includes what that step changed, and setVisibility comes last
// because it judges the positions the scroller has just set.
void GameScene::play_loop() {
    if (gameFlg == 0) return;
    if (culcStep()) return;
    tutorial.play_loop();
    chara_field.play_loop();
    // Floor animation pauses during a scroll; the counters inside the rows simply wait and carry
    // on afterwards.
    if (!yScroll->isScrolling()) playFloors();
    floor_pop.play_loop();
    checkShopInfo();
    news.play_loop();
    fever_.step();
    reloadMoney();
    yScroll->play_loop();
    setVisibility();
}

// The offline-earnings cycle: true while it takes this frame.
bool GameScene::culcStep() {
    return ScreenParts::culcStep(parentMC, culc_mc, false);
}

void GameScene::playFloors() {
    for (auto& floor : floorArray) floor->play_loop();
}

void GameScene::checkShopInfo() {
    ScreenParts::checkShopInfo(parentMC, shopInfoFlg, shopInfoMark_);
}

// Hides rows that lie wholly behind the info bar or below the menu bar's top edge. Edges count as
// visible: with top at 100 and rows 150 high, a row at y -50 is shown and one at -51 is not. A
// button shares its row's y and therefore its result.
void GameScene::setVisibility() {
    double top = stdY + INFO_BAR_HEIGHT;
    double bottom = stdY + displaynHeight - MENU_BAR_HEIGHT;
    chara_field_mc.visible = chara_field_mc.y + CHARA_FIELD_HEIGHT >= top;
    for (size_t i = 0; i < floorArray.size(); ++i) {
        double y = floorArray[i]->y;
        bool shown = y + FLOOR_HEIGHT >= top && y <= bottom;
        floorArray[i]->visible = shown;
        floorBtnArray[i]->visible = shown;
    }
}

void GameScene::reloadMoney() {
    ScreenParts::showMoney(parentMC, moneyText_, numberScratch_);
}

void GameScene::reloadMps() {
    ScreenParts::showMps(parentMC, mpsText_, numberScratch_);
}

void GameScene::addFeverTsubuCnt(int32_t count) {
    feverTsubuCnt = IntMath::add(feverTsubuCnt, count);
}

// The tap is booked before the tutorial hears of it, so a step that reacts to the tap finds it
// already counted.
void GameScene::mainTap() {
    parentMC.saveData.tapBar(tapMoney);
    tutorial.tapped();
}

// Counts devices on closed floors as well. Past the limit the sum goes from 2147483647 to
// -2147483648.
int32_t GameScene::totalSouchiNum() const {
    int32_t total = 0;
    for (int32_t i = 0; i < FLOOR_NUM_MAX; ++i) {
        // Written out so that a huge sum wraps instead of overflowing.
        total = static_cast<int32_t>(static_cast<uint32_t>(total) +
                                     static_cast<uint32_t>(SaveArray::get(souchiNumArray, i)));
    }
    return total;
}

void GameScene::setChocoSeaY() {
    chara_field.setChocoSeaY(totalSouchiNum());
}

void GameScene::openFloorPop(int32_t floor) {
    showAtOrigin(floor_pop_mc);
    floor_pop._open(floor);
}

// Also the way out for the popup's own close button, which arrives here through FloorPopHost.
void GameScene::closeFloorPop() {
    park(floor_pop_mc);
    floor_pop._close();
}

// The purchase is the save data's; the screen shows the floor opening or one more device.
bool GameScene::lvUpFloor(int32_t floor) {
    SaveData::SouchiBuy bought = parentMC.saveData.buySouchi(floor);
    if (bought == SaveData::SouchiBuy::Refused) return false;
    if (bought == SaveData::SouchiBuy::Opened) openNewFloor(floor);
    addFloorLv(floor);
    setChocoSeaY();
    tutorial.bought();
    return true;
}

void GameScene::openNewFloor(int32_t floor) {
    if (!GamePro::isFloor(floor)) return;
    floorArray[static_cast<size_t>(floor)]->firstOpen();
    reloadMps();
}

// Reads the count from the saved array instead of adding one, so the row cannot drift from the
// save data and a repeated call changes nothing.
void GameScene::addFloorLv(int32_t floor) {
    if (!GamePro::isFloor(floor)) return;
    reloadMps();
    floorArray[static_cast<size_t>(floor)]->setFloorLv(SaveArray::get(souchiNumArray, floor));
}

// Rows ask for this while createFloors is still building them, so the economy must be filled
// before this screen is constructed. A number that is no floor yields 0.
double GameScene::floorMps(int32_t floor) const {
    if (!GamePro::isFloor(floor)) return 0;
    return parentMC.economy.floorMpsArray[static_cast<size_t>(floor)];
}

void GameScene::playOpenSound() {
    sound.play(sound.openSound, *sound.soundTransform100);
}

// Opened at the screen's origin; each popup's own _open and _close come after.
void GameScene::_tw(std::string_view message) {
    parentMC._tw(message);
}

void GameScene::_line(std::string_view message) {
    parentMC._line(message);
}

void GameScene::_fb(std::string_view message) {
    parentMC._fb(message);
}

void GameScene::openHouchiPop() {
    parentMC.platform.log.debug("GameScene:openHouchiPop");
    houchiPop.openOnScreen();
}

void GameScene::closeHouchiPop() {
    houchiPop.closeOnScreen();
}

void GameScene::startAd() {
    parentMC.ad_fotter->_start();
    startIconAd();
}

Ad& GameScene::rectangleAd() {
    return *parentMC.ad_300_250;
}

// The rectangle is taken from icon2 at each start, so it follows the marker after the top band has
// moved. It has to be set before the slot starts.
void GameScene::startIconAd() {
    parentMC.ad_icon2->_set(Ad::markerRect(icon2, *this), HouchiPop::AD_RELOAD_SECONDS);
    parentMC.ad_icon2->_start();
}

void GameScene::stopIconAd() {
    parentMC.ad_icon1->_stop();
    parentMC.ad_icon2->_stop();
}

// Gives minutes and seconds only; whole hours drop out. 3725000 ms is 62 minutes and 5 seconds and
// reads 02:05.
std::string GameScene::TimeGetTimeString(int64_t ms) {
    int64_t seconds = (ms / 1000) % 60;
    int64_t minutes = (ms / 60000) % 60;
    // The widest result, -59:-59 for a negative time, fills the 8 bytes exactly with its
    // terminator.
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d:%02d", static_cast<int>(minutes),
                  static_cast<int>(seconds));
    return buf;
}

// Popup, news, tutorial and wall states are read from their own objects at the moment of the call,
// so this screen keeps no copies that could go stale.
void GameScene::inspect(rt::FieldSink& sink) const {
    sink.field("sceneNo", sceneNo);
    sink.field("gameFlg", gameFlg);
    sink.field("MAX_Y", MAX_Y);
    sink.field("MIN_Y", MIN_Y);
    sink.field("tapMoney", tapMoney);
    sink.field("floorTapFlg", floorTapFlg);
    sink.field("floorTapY", floorTapY);
    sink.field("shopInfoFlg", shopInfoFlg);
    sink.field("feverStat", feverStat);
    sink.field("feverTimeCnt", feverTimeCnt);
    sink.field("feverTsubuCnt", feverTsubuCnt);
    sink.field("feverBonusMoney", feverBonusMoney);
    sink.field("feverTotalMoney", feverTotalMoney);
    sink.field("feverTsubuCntKiroku", feverTsubuCntKiroku);
    sink.field("feverDispCnt", feverDispCnt);
    sink.field("feverDispStat", chara_field.wall().feverDispStat);
    sink.field("resultPopStat", resultPop.stat);
    sink.field("resultDispFlg", resultPop.dispFlg);
    sink.field("newsOpenFlg", news.newsOpenFlg);
    sink.field("newsStartFlg", news.newsStartFlg);
    sink.field("newsReloadCnt", news.newsReloadCnt);
    sink.field("tutoDispCnt", tutorial.tutoDispCnt);
    sink.field("tutoPopStat", tutorial.tutoPop.stat);
    sink.field("opPopStat", tutorial.opPop.stat);
    sink.field("houchiPopStat", houchiPop.stat);
    sink.field("floorPopStat", floor_pop.stat);
    sink.field("floorPopNo", floor_pop.floorNo);
}
