/*
 * Runs the shop screen: a scrolling list of the main item row and the floor rows, under fixed bars
 * and popups. The constructor places everything and turns due notices into badges, _start attaches
 * the touches and lets play_loop run, and _remove undoes that. An icon's touch-down arms
 * floorTapFlg, and its release opens a popup unless the finger moved too far. A purchase comes
 * back from the popup through buyFloorItem or buyMainItem, and the popup then asks for fresh marks
 * and its own closing.
 */
#include "shop/ShopScene.hpp"

#include "app/MainServices.hpp"
#include "app/SaveArray.hpp"
#include "app/ScreenParts.hpp"
#include "factory/YScroll.hpp"
#include "runtime/DesignLibrary.hpp"
#include "runtime/TextField.hpp"
#include "shop/ItemNotice.hpp"

namespace {

// Raised to the top in this order, each above the one before: the loading cover ends on top,
// the calculating cover just below it.
constexpr std::string_view RAISE_ORDER[] = {
    "info_bar",      "menu_bar",     "item_pop", "mainItem_pop", "houchi_pop",
    "kakushi_right", "kakushi_left", "culc_mc",  "loading",
};

constexpr std::string_view CLOSED_POPUPS[] = {"item_pop", "mainItem_pop", "houchi_pop"};

rt::Clip& layoutPart(ShopScene& screen, MainServices& owner, std::string_view instance) {
    return ScreenParts::layoutPart(screen, owner, "ShopScene", instance);
}

}  // namespace

ShopScene::ShopScene(int32_t sceneNoIn, MainServices& owner)
    : Screen(sceneNoIn, owner, AD_SLOTS, AD_PAUSED),
      floorOpenFlgArray(owner.economy.floorOpenFlgArray),
      souchiNumArray(owner.economy.souchiNumArray),
      floorItemBuyFlgArray(owner.economy.floorItemBuyFlgArray),
      mainItemBuyFlgArray(owner.economy.mainItemBuyFlgArray),
      back_mc(layoutPart(*this, owner, "back_mc")),
      chara_field_mc(layoutPart(*this, owner, "chara_field")),
      icon2(layoutPart(*this, owner, "icon2")),
      info_bar(layoutPart(*this, owner, "info_bar")),
      menu_bar(layoutPart(*this, owner, "menu_bar")),
      item_pop_mc(layoutPart(*this, owner, "item_pop")),
      mainItem_pop_mc(layoutPart(*this, owner, "mainItem_pop")),
      houchi_pop(layoutPart(*this, owner, "houchi_pop")),
      kakushi_right(layoutPart(*this, owner, "kakushi_right")),
      kakushi_left(layoutPart(*this, owner, "kakushi_left")),
      culc_mc(layoutPart(*this, owner, "culc_mc")),
      loading(layoutPart(*this, owner, "loading")),
      chara_field(chara_field_mc),
      item_pop(item_pop_mc),
      mainItem_pop(mainItem_pop_mc),
      houchiPop(houchi_pop),
      moneyText_(rt::requireChild<rt::TextField>(info_bar, "_in.money_text")),
      mpsText_(rt::requireChild<rt::TextField>(info_bar, "_in.mps_text")),
      jishaIcon_(rt::requireChildObject(info_bar, "_in.jisha_icon")),
      gameInfoMark_(rt::requireChildObject(menu_bar, "game_btn.info_mark")),
      backWall_(rt::requireChildObject(back_mc, "wall")) {
    name = "ShopScene";
    stop();
    shiftForScreen();
    // Read after shiftForScreen, so the upper scroll limit is the top row's shifted resting place.
    MAX_Y = static_cast<int32_t>(chara_field_mc.y);
    culcMinY();
    createFloors();
    // Must follow createFloors, so that the bars, popups and covers end up above the rows just
    // added.
    raiseInOrder();
    // The scroller is given plain pointers; the row clips are kept alive by floorArray.
    std::vector<rt::DisplayObject*> objList{&chara_field_mc};
    for (auto& floor : floorArray) objList.push_back(floor->clip().get());
    yScroll = std::make_unique<YScroll>(std::move(objList), *this, MAX_Y, MIN_Y);
    item_pop._set(*this, parentMC);
    mainItem_pop._set(*this, parentMC);
    houchiPop._set(*this);
    checkNewItems();
    reloadMps();
    reloadMoney();
    reloadItemIcon();
}

ShopScene::~ShopScene() {
    // The listeners capture this, so none may stay attached to a clip that could outlive the
    // screen.
    unlistenControls();
}

void ShopScene::shiftForScreen() {
    // These add to the layout's positions, so a second run would shift twice. With stdY 20 the
    // info bar and the main row go down 20 and the menu bar goes up 20.
    info_bar.y += stdY;
    chara_field_mc.y += stdY;
    menu_bar.y -= stdY;
    parkAll(CLOSED_POPUPS);
    // The bar rests on its first frame; the fever look is the factory screen's.
    info_bar.stop();
    gameInfoMark_.visible = false;
    // The shop never marks its own button.
    rt::requireChildObject(menu_bar, "shop_btn.info_mark").visible = false;
}

// As shiftForScreen would have placed them; the list keeps its scroll position within its
// new bounds.
void ShopScene::refitScreen(int32_t dStdY) {
    // Only the difference is applied: when stdY goes from 10 to 25, dStdY is 15. culcMinY below
    // reads stdY and displaynHeight themselves, so both must already hold their new values.
    info_bar.y += dStdY;
    menu_bar.y -= dStdY;
    MAX_Y += dStdY;
    culcMinY();
    // The list's first element is the top band's chara_field_mc.
    yScroll->reshape(dStdY, MAX_Y, MIN_Y);
}

void ShopScene::culcMinY() {
    // MIN_Y is how far up the list may travel. A height of 2400 on a display of 960 gives -1440; a
    // list shorter than the display gives 0.
    int32_t height = CHARA_FIELD_HEIGHT + FLOOR_HEIGHT * FLOOR_NUM_MAX + MENU_BAR_HEIGHT - stdY;
    MIN_Y = height < displaynHeight ? 0 : -(height - displaynHeight);
}

void ShopScene::createFloors() {
    floorArray.reserve(FLOOR_NUM_MAX);
    for (int32_t i = 0; i < FLOOR_NUM_MAX; ++i) {
        auto floor = std::make_unique<ShopFloor>(parentMC.platform.design, i,
                                                 SaveArray::get(floorOpenFlgArray, i));
        rt::Clip& row = *floor->clip();
        row.x = 0;
        // Measured from the main row's present y, so the shift must come first. Floor 0 touches
        // the main row's lower edge and floor 2 lies two row heights further down.
        row.y = chara_field_mc.y + CHARA_FIELD_HEIGHT + FLOOR_HEIGHT * i;
        addChild(floor->clip());
        // The move hands over only the pointer; the ShopFloor stays where it is, so references
        // into it, such as its icons' listeners, hold.
        floorArray.push_back(std::move(floor));
    }
}

void ShopScene::raiseInOrder() {
    for (std::string_view instance : RAISE_ORDER)
        raiseToTop(&rt::requireChildObject(*this, instance));
}

// Items due and not yet seen are seen now and wear their NEW badge on this visit. A main
// item behind an unbought predecessor keeps its flag for the visit after that purchase.
void ShopScene::checkNewItems() {
    // Needs the rows already built, since the badges start on their icons.
    Economy& e = parentMC.economy;
    bool floorChanged = false;
    for (int32_t f = 0; f < FLOOR_NUM_MAX; ++f) {
        for (int32_t j = 0; j < FLOOR_ITEM_MAX; ++j) {
            if (SaveArray::get(e.floorItemCheckFlgArray, f, j) != ItemNotice::DUE) continue;
            // Marked seen as the badge starts, so the next visit to the shop does not badge this
            // item again.
            SaveArray::set(e.floorItemCheckFlgArray, f, j, ItemNotice::SEEN);
            floorArray[static_cast<size_t>(f)]->icon(j).startNewBadge();
            floorChanged = true;
        }
    }
    // One save after the whole pass, however many flags changed, and none when nothing was due.
    if (floorChanged) parentMC.saveData.saveFloorItemCheckFlg();
    bool mainChanged = false;
    for (int32_t i = 0; i < MAIN_ITEM_MAX; ++i) {
        if (SaveArray::get(e.mainItemCheckFlgArray, i) != ItemNotice::DUE) continue;
        if (!ItemNotice::mainItemReachable(e, i)) continue;
        SaveArray::set(e.mainItemCheckFlgArray, i, ItemNotice::SEEN);
        chara_field.icon(i).startNewBadge();
        mainChanged = true;
    }
    if (mainChanged) parentMC.saveData.saveMainItemCheckFlg();
}

void ShopScene::_start() {
    loading.visible = false;
    int32_t culcFlg = parentMC.economy.culcFlg;
    // With 0 or 3 the cover goes at once; any other value leaves it to culcStep, which play_loop
    // runs each frame.
    if (culcFlg == 0 || culcFlg == 3) culc_mc.visible = false;
    yScroll->_start();
    listenControls();
    startAd();
    parentMC.setMainSound(1);
    // Set last: until then play_loop returns at once, so no frame runs on a half-started screen.
    gameFlg = 1;
}

void ShopScene::listenControls() {
    // Drops earlier listeners first, so that a repeated start cannot make one touch act twice.
    unlistenControls();
    menuTokens_[0] =
        rt::requireChildObject(menu_bar, "game_btn")
            .on(rt::TouchType::Down, [this](rt::TouchEvent&) { menuDown(&MainServices::toGame); });
    menuTokens_[1] =
        rt::requireChildObject(menu_bar, "data_btn")
            .on(rt::TouchType::Down, [this](rt::TouchEvent&) { menuDown(&MainServices::toData); });
    jishaToken_ = jishaIcon_.on(rt::TouchType::Down, [this](rt::TouchEvent&) { osusumeDown(); });
    for (int32_t i = 0; i < MAIN_ITEM_MAX; ++i) {
        listenIcon(
            chara_field.icon(i).mc,
            [this, i](rt::TouchEvent& event) { _mainItemIcon_down(i, event); },
            [this, i](rt::TouchEvent& event) { _mainItemIcon_up(i, event); });
    }
    for (int32_t f = 0; f < FLOOR_NUM_MAX; ++f) {
        for (int32_t j = 0; j < FLOOR_ITEM_MAX; ++j) {
            listenIcon(
                floorArray[static_cast<size_t>(f)]->icon(j).mc,
                [this, f, j](rt::TouchEvent& event) { _itemIcon_down(f, j, event); },
                [this, f, j](rt::TouchEvent& event) { _itemIcon_up(f, j, event); });
        }
    }
}

void ShopScene::listenIcon(rt::DisplayObject& icon, rt::TouchListener down, rt::TouchListener up) {
    // The icon is kept beside its two tokens because a token can be removed only through the
    // object that issued it.
    iconTokens_.push_back({&icon, icon.on(rt::TouchType::Down, std::move(down)),
                           icon.on(rt::TouchType::Up, std::move(up))});
}

void ShopScene::unlistenControls() {
    // The order must match the slots listenControls fills: 0 is game_btn, 1 is data_btn. A swap
    // would hand a token to the wrong button.
    constexpr std::string_view MENU_NAMES[] = {"game_btn", "data_btn"};
    for (size_t i = 0; i < menuTokens_.size(); ++i) {
        if (!menuTokens_[i]) continue;
        // Looked up with find, not requireChildObject: this also runs from the destructor, where a
        // thrown exception would end the program.
        if (auto* button = menu_bar.find(MENU_NAMES[i])) button->off(menuTokens_[i]);
        menuTokens_[i] = {};
    }
    if (jishaToken_) jishaIcon_.off(jishaToken_);
    // Cleared tokens make a second call do nothing, which matters as both _remove and the
    // destructor call this.
    jishaToken_ = {};
    for (const IconListener& listener : iconTokens_) {
        listener.icon->off(listener.down);
        listener.icon->off(listener.up);
    }
    iconTokens_.clear();
}

void ShopScene::menuDown(void (MainServices::*toScreen)()) {
    playClickSound();
    // The switch drops this screen: nothing of it may run after this call.
    (parentMC.*toScreen)();
}

void ShopScene::osusumeDown() {
    playClickSound();
    parentMC.platform.log.debug("ShopScene:_osusume_btn");
    callAppJishaStart();
}

void ShopScene::_mainItemIcon_down(int32_t itemNo, const rt::TouchEvent& event) {
    // An unreachable item does not arm the tap, and the release checks again before it opens
    // anything.
    if (!ItemNotice::mainItemReachable(parentMC.economy, itemNo)) return;
    floorTapFlg = 1;
    floorTapY = static_cast<int32_t>(event.stageY);
}

void ShopScene::_itemIcon_down(int32_t floorNo, int32_t itemNo, const rt::TouchEvent& event) {
    // A closed floor's icon still arms the tap here; the release turns it away.
    if (!GamePro::isFloor(floorNo) || !GamePro::isFloorItem(itemNo)) return;
    floorTapFlg = 1;
    floorTapY = static_cast<int32_t>(event.stageY);
}

bool ShopScene::iconTouchWasDrag(const rt::TouchEvent& event) {
    // Only vertical movement counts, as the list scrolls that way. Down at 300 and up at 312 gives
    // -12, squared 144, compared with the squared slop; a distance equal to the slop is still a
    // tap. 64 bits keep the square from overflowing.
    int64_t moved = static_cast<int64_t>(floorTapY) - static_cast<int64_t>(event.stageY);
    if (moved * moved <= ICON_TAP_SLOP_SQ) return false;
    // Disarms the tap after a drag. A real tap leaves the flag set, and closing the popup clears
    // it.
    floorTapFlg = 0;
    return true;
}

void ShopScene::_mainItemIcon_up(int32_t itemNo, const rt::TouchEvent& event) {
    if (floorTapFlg == 0 || iconTouchWasDrag(event)) return;
    if (!ItemNotice::mainItemReachable(parentMC.economy, itemNo)) return;
    const auto item = static_cast<size_t>(itemNo);
    int32_t buyFlg = SaveArray::get(mainItemBuyFlgArray, itemNo) == 1 ? 1 : 0;
    // A bought item counts as unlocked whatever the tap count says, so its popup never gets the
    // pair bought and locked.
    int32_t unlockFlg = buyFlg == 1 || parentMC.economy.tapCount >= MAIN_ITEM_UNLOCK_NUM[item];
    openMainItemPop(itemNo, unlockFlg, buyFlg);
    playClickSound();
}

void ShopScene::_itemIcon_up(int32_t floorNo, int32_t itemNo, const rt::TouchEvent& event) {
    if (floorTapFlg == 0 || iconTouchWasDrag(event)) return;
    if (!GamePro::isFloor(floorNo) || !GamePro::isFloorItem(itemNo)) return;
    // On a closed floor the touch ends here, with neither popup nor click sound.
    if (SaveArray::get(floorOpenFlgArray, floorNo) != 1) return;
    int32_t unlockFlg = isUnlockItem(floorNo, itemNo) ? 1 : 0;
    int32_t buyFlg = SaveArray::get(floorItemBuyFlgArray, floorNo, itemNo) == 1 ? 1 : 0;
    openItemPop(floorNo, itemNo, unlockFlg, buyFlg);
    playClickSound();
}

bool ShopScene::isUnlockItem(int32_t floorNo, int32_t itemNo) const {
    // Guards the table index below. The comparison includes equality: an unlock number of 10 is
    // met by exactly 10 devices.
    if (!GamePro::isFloor(floorNo) || !GamePro::isFloorItem(itemNo)) return false;
    return FLOOR_ITEM_UNLOCK_NUM[static_cast<size_t>(itemNo)] <=
           SaveArray::get(souchiNumArray, floorNo);
}

void ShopScene::reloadItemIcon() {
    const Economy& e = parentMC.economy;
    // Every icon is redone, not just the bought one, because buying a main item makes the next one
    // reachable.
    for (int32_t i = 0; i < MAIN_ITEM_MAX; ++i) {
        chara_field.icon(i).showMainMarks(
            SaveArray::get(mainItemBuyFlgArray, i) == 1, ItemNotice::mainItemReachable(e, i),
            e.tapCount >= MAIN_ITEM_UNLOCK_NUM[static_cast<size_t>(i)]);
    }
    for (int32_t f = 0; f < FLOOR_NUM_MAX; ++f) {
        ShopFloor& floor = *floorArray[static_cast<size_t>(f)];
        bool open = SaveArray::get(floorOpenFlgArray, f) == 1;
        floor.fuka_mark.visible = !open;
        for (int32_t j = 0; j < FLOOR_ITEM_MAX; ++j) {
            floor.icon(j).showFloorMarks(open, isUnlockItem(f, j),
                                         SaveArray::get(floorItemBuyFlgArray, f, j) == 1);
        }
    }
}

bool ShopScene::buyFloorItem(int32_t floorNo, int32_t itemNo, double itemPrice) {
    if (!GamePro::isFloor(floorNo) || !GamePro::isFloorItem(itemNo)) return false;
    // Refused by the price the popup shows, which is the table's.
    if (!parentMC.economy.checkBuy(itemPrice)) return false;
    // Nothing counts as bought unless this succeeds too; on false the production figure stays as
    // it was. The icons are not touched here: the popup asks for reloadItemIcon once it hears
    // true.
    if (!parentMC.saveData.buyFloorItem(floorNo, itemNo)) return false;
    reloadMps();
    return true;
}

bool ShopScene::buyMainItem(int32_t itemNo, double itemPrice) {
    if (!GamePro::isMainItem(itemNo)) return false;
    if (!parentMC.economy.checkBuy(itemPrice)) return false;
    if (!parentMC.saveData.buyMainItem(itemNo)) return false;
    // Only the production figure is refreshed here; the money label follows in play_loop, which
    // rewrites it on each frame it gets that far.
    reloadMps();
    return true;
}

void ShopScene::openPopup(rt::Clip& popup) {
    popup.x = 0;
    popup.y = 0;
}

void ShopScene::closePopup(rt::Clip& popup) {
    // Only x moves the popup away, so y keeps its value until openPopup sets both again.
    popup.x = CLOSED_X;
}

void ShopScene::openItemPop(int32_t floorNo, int32_t itemNo, int32_t unlockFlg, int32_t buyFlg) {
    // The clip is moved in before _open can decline a bad number, so the numbers must be checked
    // beforehand, as the icon release handlers do.
    openPopup(item_pop_mc);
    item_pop._open(floorNo, itemNo, unlockFlg, buyFlg);
}

void ShopScene::openMainItemPop(int32_t itemNo, int32_t unlockFlg, int32_t buyFlg) {
    openPopup(mainItem_pop_mc);
    mainItem_pop._open(itemNo, unlockFlg, buyFlg);
}

// The popup closes on a touch-down: the touch's release lands on whatever icon lay beneath
// and must not open that icon's popup straight away.
void ShopScene::closeItemPop() {
    closePopup(item_pop_mc);
    item_pop._close();
    floorTapFlg = 0;
}

void ShopScene::closeMainItemPop() {
    closePopup(mainItem_pop_mc);
    mainItem_pop._close();
    // Cleared for the same reason as in closeItemPop: the release of the closing touch must not
    // open another popup.
    floorTapFlg = 0;
}

void ShopScene::play_loop() {
    if (gameFlg == 0) return;
    // While the calculation step reports true the rest of the frame is skipped, so popups, money
    // and scrolling stand still.
    if (culcStep()) return;
    item_pop.play_loop();
    mainItem_pop.play_loop();
    checkFeverInfo();
    reloadMoney();
    yScroll->play_loop();
    // Comes after the scroller has moved the rows, since it decides from their positions; run
    // earlier, it would lag a frame behind.
    setVisibility();
}

bool ShopScene::culcStep() {
    return ScreenParts::culcStep(parentMC, culc_mc, true);
}

// Only the regular fever clock counts here, never a fever granted by sharing; the shop never
// starts one and never takes the mark away.
void ShopScene::checkFeverInfo() {
    ScreenParts::checkFeverDue(parentMC, feverStat, gameInfoMark_);
}

void ShopScene::setVisibility() {
    double top = stdY + INFO_BAR_HEIGHT;
    double bottom = stdY + displaynHeight - MENU_BAR_HEIGHT;
    chara_field_mc.visible = chara_field_mc.y + CHARA_FIELD_HEIGHT >= top;
    for (auto& floor : floorArray) {
        rt::Clip& row = *floor->clip();
        // Rows outside the band between the bars are not drawn, while one that just touches an
        // edge is. If top were 100 and a row 200 high, y -100 would still show and -101 would not.
        row.visible = row.y + FLOOR_HEIGHT >= top && row.y <= bottom;
    }
    // The patterned wall shows only where the list was pulled past an end; drawing it under
    // the rows would cost as much as the rows themselves.
    double last = floorArray.back()->clip()->y + FLOOR_HEIGHT;
    // The first test is true when the list is pulled down below the info bar, the second when its
    // end is pulled up above the menu bar. back() needs at least one row, which createFloors
    // provides.
    backWall_.visible = chara_field_mc.y > top || last < bottom;
}

void ShopScene::reloadMoney() {
    ScreenParts::showMoney(parentMC, moneyText_, numberScratch_);
}

void ShopScene::reloadMps() {
    ScreenParts::showMps(parentMC, mpsText_, numberScratch_);
}

void ShopScene::_remove() {
    // Cleared first, so that play_loop does nothing more while the parts below are taken down.
    gameFlg = 0;
    unlistenControls();
    stopAd();
    item_pop._remove();
    mainItem_pop._remove();
    houchiPop._remove();
    if (yScroll) yScroll->_remove();
}

void ShopScene::openHouchiPop() {
    parentMC.platform.log.debug("ShopScene:openHouchiPop");
    houchiPop.openOnScreen();
}

void ShopScene::closeHouchiPop() {
    houchiPop.closeOnScreen();
}

void ShopScene::inspect(rt::FieldSink& sink) const {
    // Only reads. The popups' fields get a prefix to keep the two apart: item_pop.itemNo is
    // written as itemPopItemNo, mainItem_pop.itemNo as mainItemPopItemNo.
    sink.field("sceneNo", sceneNo);
    sink.field("gameFlg", gameFlg);
    sink.field("MAX_Y", MAX_Y);
    sink.field("MIN_Y", MIN_Y);
    sink.field("feverStat", feverStat);
    sink.field("floorTapFlg", floorTapFlg);
    sink.field("floorTapY", floorTapY);
    sink.field("itemPopStat", item_pop.stat);
    sink.field("itemPopFloorNo", item_pop.floorNo);
    sink.field("itemPopItemNo", item_pop.itemNo);
    sink.field("mainItemPopStat", mainItem_pop.stat);
    sink.field("mainItemPopItemNo", mainItem_pop.itemNo);
    sink.field("houchiPopStat", houchiPop.stat);
}

void ShopScene::startAd() {
    // Starts just the two slots named here.
    parentMC.eachAd({AdSlot::Fotter, AdSlot::Icon2}, &Ad::_start);
}

void ShopScene::callAppJishaStart() {
    parentMC.openOwnApps();
}
