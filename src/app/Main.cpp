/*
 * Puts the game together at launch and then directs its screens, ads and suspension. The
 * constructor runs the start-up steps in a fixed order, ending with the first switch to the
 * factory screen. Each switch removes the old screen, builds the new one and arms a frame-rate
 * gate; the screen is started only once the gate passes. From the first pass on, play_loop
 * advances the economy, the idle count and the current screen each frame. Suspending stops that
 * loop and the stage listeners, resuming restores them, and the full-screen panels report back
 * here so that the ad slots pause and resume around them.
 */
#include "app/Main.hpp"

#include <cmath>

#include "ads/Appjisha.hpp"
#include "ads/Zengamen.hpp"
#include "app/IntMath.hpp"
#include "factory/GameScene.hpp"
#include "online/MyDB.hpp"
#include "online/PushRegistrationIOS.hpp"
#include "online/ShareLinks.hpp"
#include "records/DataScene.hpp"
#include "runtime/Stage.hpp"
#include "runtime/TextField.hpp"
#include "shop/ShopScene.hpp"

namespace {

constexpr double DESIGN_RATIO = 960.0 / 640.0;
constexpr int32_t INSTALL_OS_IOS = 1;
constexpr int32_t INSTALL_OS_OTHER = 2;
constexpr int32_t AD_RELOAD_SEC = 40;
constexpr int32_t OWN_APPS_MODE = 1;

// A save key read as a count; missing or unusable counts as 0.
int32_t storedInt(const rt::Record& so, std::string_view key) {
    // A fractional number is cut toward zero, so 1.9 counts as 1. Callers can't tell a missing key
    // from a stored 0, and the flags read this way rely on that.
    const rt::Value* value = so.get(key);
    auto number = value ? value->number() : std::nullopt;
    return number ? IntMath::fromReal(*number) : 0;
}

bool hasText(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

}  // namespace

Main::Main(rt::Platform& platformIn, AppConfig config)
    : MainServices(platformIn, appName, config.seed,
                   {config.ad_marker, config.ad_home, config.panel_ad_marker}),
      domain(std::move(config.domain)),
      push_domain(std::move(config.push_domain)) {
    name = "main";
    // Nothing reaches the disk before the load has made the record whole: a kill between the
    // mute setting's flush and a new game's first record would leave a record of no game.
    so.holdFlushes();
    step("firstFrame");
    auto text = std::make_shared<rt::TextField>(platform.design.style("shell_debug"), 640, 40);
    text->name = "text_mc";
    rt::TextField* textMc = addChild(std::move(text));
    addFrameScript(1, [textMc] {
        textMc->visible = false;
        textMc->mouseEnabled = false;
    });

    step("frameRate");
    // Holds the launch rate only until switchTo sets FRAME_RATE.
    fps = IntMath::fromReal(platform.ticker.frameRate());
    // Quality and show-all scaling are the backend's; the stage scales uniformly already.
    step("quality");
    step("keepAwake");
    platform.lifecycle.keepAwake(true);
    // Single touches arrive as pointer events; nothing to choose.
    step("inputMode");
    step("lifecycle");
    hookLifecycle();
    step("screenShape");
    adaptScreenShape();
    step("urlSchemes");
    probeUrlSchemes();
    step("fullScreenAd");
    createFullScreenAd();
    step("adSlots");
    createAdSlots();
    step("sound");
    sound.loadSoundNg();
    sound.soundSet();
    step("push");
    createPushComponent();
    step("ownApps");
    createOwnAppsPanel();
    step("load");
    // Has to come before the production step, which computes the rates from the arrays this fills,
    // and before toGame, whose screen is built on the loaded state.
    saveData.load(platform.clock.wallMs());
    so.releaseFlushes();
    step("stageMouse");
    listenStage();
    step("production");
    economy.culcAllMps();
    step("playLoop");
    // Registered before the first screen exists, but play_loop returns at once until the
    // frame-rate gate has passed.
    playLoopToken_ = platform.ticker.addEnterFrame([this] { play_loop(); });
    step("toGame");
    toGame();
}

Main::~Main() {
    // The outside sources of calls into this object are cut first, since their callbacks hold
    // `this`; the screen is taken down after that.
    for (rt::ListenerToken token : lifecycleTokens_) platform.lifecycle.off(token);
    unlistenStage();
    platform.ticker.removeEnterFrame(playLoopToken_);
    platform.ticker.removeEnterFrame(fpsToken_);
    if (screen_) screen_->_remove();
    // The screen is gone: the slots' callbacks must find no frames any more.
    screen_.reset();
}

void Main::step(std::string_view stepName) {
    startUpTrace_.push_back(stepName);
}

// Works out how much of the stage the window shows and where that area begins. At 1080 x 1920 the
// height becomes 1137 and stdY (960 - 1137) / 2 = -88; at 768 x 1024 the width becomes 720 and
// stdX -40. The origin is therefore zero or negative, and the original 640 x 960 area stays in the
// middle.
void Main::adaptScreenShape() {
    const rt::DeviceInfo& device = platform.device;
    displayWidth = stageWidth;
    displaynHeight = stageHeight;
    if (device.screenWidth > 0 && device.screenHeight > 0) {
        double width = device.screenWidth;
        double height = device.screenHeight;
        double ratio = height / width;
        if (ratio < DESIGN_RATIO) displayWidth = IntMath::fromReal(width / height * stageHeight);
        if (ratio > DESIGN_RATIO) displaynHeight = IntMath::fromReal(height / width * stageWidth);
        if (ratio != DESIGN_RATIO) platform.log.debug("画面サイズが違う");
    } else {
        platform.log.warn("screen size unknown: the 640 x 960 layout is kept");
    }
    // Desktop test runs show the design size whatever the window.
    if (hasText(device.os, "Windows")) {
        displayWidth = stageWidth;
        displaynHeight = stageHeight;
    }
    stdX = (stageWidth - displayWidth) / 2;
    stdY = (stageHeight - displaynHeight) / 2;
    // Whatever shape the window takes, nothing beyond the area the layout fills is drawn.
    platform.stage.setClipRect(rt::Rect{static_cast<double>(stdX), static_cast<double>(stdY),
                                        static_cast<double>(displayWidth),
                                        static_cast<double>(displaynHeight)});
}

// A resized window: laid out as a launch at the new shape would be, the current screen and
// the slots placed by the shape moved in place.
void Main::_onScreenChanged() {
    // Kept because adaptScreenShape overwrites stdY and icon slot 2 is moved by the difference:
    // going from 0 to -88 lifts it by 88.
    const int32_t oldStdY = stdY;
    adaptScreenShape();
    if (ad_fotter) ad_fotter->moveDisplayFotter();
    // Icon slot 2 stands in the factory screen's top band, which follows stdY.
    if (ad_icon2)
        ad_icon2->_move(rt::Rect{double(ad_icon2->adX), double(ad_icon2->adY + stdY - oldStdY),
                                 double(ad_icon2->adW), double(ad_icon2->adH)});
    if (screen_) screen_->fitScreenShape();
}

void Main::hookLifecycle() {
    using Kind = rt::Lifecycle::Kind;
    rt::Lifecycle& life = platform.lifecycle;
    lifecycleTokens_.push_back(life.on(Kind::Activate, [this] { _onActivate(); }));
    lifecycleTokens_.push_back(life.on(Kind::Deactivate, [this] { _onDeactivateHandler(); }));
    lifecycleTokens_.push_back(life.on(Kind::Exiting, [this] { _exitHandler(); }));
    lifecycleTokens_.push_back(life.on(Kind::ScreenChanged, [this] { _onScreenChanged(); }));
}

void Main::listenStage() {
    // Keeps a second call from registering the handlers twice, which would lose the first tokens
    // and leave those listeners impossible to remove.
    if (stageDownToken_) return;
    auto reset = [this](rt::TouchEvent&) { _stageMouse(); };
    stageDownToken_ = platform.stage.on(rt::TouchType::Down, reset);
    stageMoveToken_ = platform.stage.on(rt::TouchType::Move, reset);
}

void Main::unlistenStage() {
    platform.stage.off(stageDownToken_);
    platform.stage.off(stageMoveToken_);
    // Emptied so that listenStage, which tests the down token, registers again on resume.
    stageDownToken_ = {};
    stageMoveToken_ = {};
}

bool Main::isIos() const {
    return hasText(platform.device.manufacturer, "iOS");
}

int32_t Main::wallSeconds() const {
    return IntMath::fromReal(std::floor(platform.clock.wallMs() / 1000));
}

std::string Main::portalUrl(std::string_view path) const {
    std::string url = "http://";
    url += domain;
    url += path;
    return url;
}

// ---- screens ----

void Main::toGame() {
    switchTo(ScreenKind::Game);
}
void Main::toShop() {
    switchTo(ScreenKind::Shop);
}
void Main::toData() {
    switchTo(ScreenKind::Data);
}

void Main::switchTo(ScreenKind kind) {
    // The ticker and `fps` are set together because fpsCheck derives its frame count from `fps`.
    platform.ticker.setFrameRate(FRAME_RATE);
    fps = FRAME_RATE;
    // The old screen is removed before the new one is constructed, so the two never share the
    // display or Main's state.
    sceneDel();
    nowSceneNo = 1;
    screenKind_ = kind;
    switch (kind) {
        case ScreenKind::Game:
            screen_ = std::make_shared<GameScene>(nowSceneNo, *this);
            break;
        case ScreenKind::Shop:
            screen_ = std::make_shared<ShopScene>(nowSceneNo, *this);
            break;
        case ScreenKind::Data:
            screen_ = std::make_shared<DataScene>(nowSceneNo, *this);
            break;
    }
    addChild(screen_);
    // Ahead of need: the glyphs of every text of the screen and the panels, hidden popups' too,
    // and the images of what comes up by itself: the idle popup after a minute without a touch,
    // the menu buttons' marks when shop news or a fever is due.
    rt::DrawAhead& ahead = platform.stage.drawAhead();
    ahead.addTexts(*this);
    for (std::string_view part : {"houchi_pop", "menu_bar"})
        if (const auto* c = screen_->find<rt::Container>(part)) ahead.addImages(*c);
    // The new screen is built and visible but not started: its _start waits for gatePassed.
    armGate();
}

void Main::sceneDel() {
    platform.log.debug("sceneDel");
    if (screen_) {
        // Off the display first: when a button of the screen asked for the switch, the stage
        // keeps the screen alive until its dispatch has ended.
        removeChild(screen_.get());
        screen_->_remove();
        screen_.reset();
    }
    // Runs on every switch, so a panel left open does not stay over the next screen.
    hideFullScreenPanels();
}

std::string_view Main::currentScreenName() const {
    return screen_ ? screen_->screenName() : "";
}

// ---- frame-rate gate ----

void Main::armGate() {
    // A switch while a gate is still pending only restarts the measurement; the token test below
    // keeps a second frame handler from being added.
    fpsCheckTime = platform.clock.millis();
    fpsCnt = 0;
    if (platform.ticker.hasEnterFrame(fpsToken_)) return;
    fpsToken_ = platform.ticker.addEnterFrame([this] { fpsCheck(); });
}

// Measures how long a batch of frames takes. With `fps` at 24 the limit is 24 / 2 * 0.8 = 9.6, so
// the tenth frame decides. If the batch took longer than FPS_WINDOW_MS, counting starts over from
// now, and this repeats for as long as the device stays too slow; there is no give-up.
void Main::fpsCheck() {
    fpsCnt = IntMath::inc(fpsCnt);
    if (fpsCnt < fps / 2.0 * 0.8) return;
    int32_t now = platform.clock.millis();
    // The millisecond count wraps; the difference stays right across the wrap.
    int32_t elapsed =
        IntMath::add(now, static_cast<int32_t>(0u - static_cast<uint32_t>(fpsCheckTime)));
    // Across a wrap, a check time of 2147483600 and a `now` of -2147483596 give an elapsed time of
    // 100.
    if (elapsed <= FPS_WINDOW_MS) {
        gatePassed();
        return;
    }
    fpsCnt = 0;
    fpsCheckTime = now;
}

void Main::gatePassed() {
    // Removed before the screen starts, so _start runs once for each arming, and a switch made
    // from inside it can arm a fresh gate.
    platform.ticker.removeEnterFrame(fpsToken_);
    fpsToken_ = {};
    if (screen_) screen_->_start();
    if (screen_ && screenKind_ == ScreenKind::Game) {
        pushOrFullScreenAd();
        // Tried at each start of the factory screen for as long as the record's "install" key
        // reads 0.
        if (storedInt(so, "install") == 0)
            sendInstallBeacon(isIos() ? INSTALL_OS_IOS : INSTALL_OS_OTHER);
    }
    // Set last, so the first screen has started before play_loop reaches it. switchTo does not
    // clear it, so a later screen can get play_loop calls while its own gate is still pending,
    // before its _start.
    fpsOkFlg = 1;
}

// Lets push registration and the full-screen ad take turns. On a new record pushFirst is 0, so
// registration goes first and the ad is skipped. The same happens while pushYes is 1 and pushComp
// still 0, which retries an unfinished registration. Otherwise the ad starts if infoDialogFlg is
// 0. The count rises either way, so the ad does not return on each visit to the factory screen,
// only after _onActivate has zeroed it.
void Main::pushOrFullScreenAd() {
    bool pushPending = storedInt(so, "pushComp") == 0 && storedInt(so, "pushYes") == 1;
    if (pushPending || storedInt(so, "pushFirst") == 0) {
        // Written to disk before registering, so the first-time branch is used up even if the app
        // is killed during registration.
        so.set("pushFirst", rt::Value(int32_t{1}));
        so.flush();
        if (isIos()) registerPush();
    } else if (infoDialogFlg == 0) {
        platform.log.debug("Main: the full-screen ad's turn");
        startFullScreenAd();
    }
    infoDialogFlg = IntMath::inc(infoDialogFlg);
}

// ---- per-frame update ----

void Main::play_loop() {
    if (fpsOkFlg == 0) return;
    // Until the game has started, neither the economy nor the idle count moves, but the screen is
    // still updated.
    if (economy.gameStartFlg == 1) {
        saveData.frameEconomy(platform.clock.wallMs());
        if (!fullScreenPanelStarted()) countIdle();
    }
    // The screen may switch inside its update; hold it until the update returns.
    std::shared_ptr<Screen> current = screen_;
    if (current) current->play_loop();
}

// Counts frames, not time, up to HOUCHI_FRAME_MAX and then opens the idle popup. The counter stays
// at its maximum afterwards, and houchiPopFlg is what keeps the popup from opening again on every
// frame. A touch clears both in _stageMouse, so the wait begins anew.
void Main::countIdle() {
    if (houchiFrame < HOUCHI_FRAME_MAX) {
        ++houchiFrame;
        return;
    }
    if (houchiPopFlg != 0) return;
    houchiPopFlg = 1;
    if (screen_) screen_->openHouchiPop();
}

void Main::_stageMouse() {
    houchiFrame = 0;
    houchiPopFlg = 0;
}

// ---- suspend, resume, exit ----

void Main::_onDeactivateHandler() {
    chudanFlg = 1;
    sound.stopMainChannel();
    ad_chudan_all();
    sound.soundSet(1);
    so.set("lastAppData", rt::Value(wallSeconds()));
    // Must be read before the rate is set to 0, since _onActivate restores the ticker from it.
    fps = IntMath::fromReal(platform.ticker.frameRate());
    platform.ticker.setFrameRate(0);
    so.flush();
    unlistenStage();
    platform.ticker.removeEnterFrame(playLoopToken_);
    playLoopToken_ = {};
}

void Main::_onActivate() {
    platform.log.debug("_onActivate");
    // An activation with no suspension before it is ignored; going on would add play_loop to the
    // ticker a second time and lose the first token.
    if (chudanFlg == 0) return;
    chudanFlg = 0;
    platform.ticker.setFrameRate(fps);
    if (isIos()) platform.audio.setAmbientMode();
    sound.soundSet();
    sound.setMainSound(SoundSystem::RESTART_CODE);
    listenStage();
    economy.moneySaveCnt = 0;
    playLoopToken_ = platform.ticker.addEnterFrame([this] { play_loop(); });
    // Back to the value Economy starts with, so a resume begins the calculating state as a launch
    // does.
    economy.culcFlg = 1;
    int32_t last = storedInt(so, "lastAppData");
    // Taken in 64 bits because the difference of two 32-bit counts may not fit in 32. A clock set
    // back gives a negative absence, which counts as a short one, and a stored 0 means no leaving
    // time is known.
    int64_t away = int64_t{wallSeconds()} - last;
    if (last != 0 && away >= RESTART_ABSENCE_SEC) {
        // A long absence is treated like a new visit: the zeroed count gives the full-screen ad
        // its turn again when the gate of the rebuilt factory screen passes.
        infoDialogFlg = 0;
        hideFullScreenPanels();
        toGame();
        return;
    }
    // With a panel still up the slots stay paused; its closing resumes them through ad_active_all.
    if (!fullScreenPanelStarted()) ad_active_all();
}

void Main::openShared(const std::string& path) {
    sound.play(sound.clickSound, *sound.clickSoundTransform);
    util.webOpen(portalUrl(path));
}

void Main::_tw(std::string_view message) {
    openShared(ShareLinks::twitterPath(appID, tw_ins, message));
}

void Main::_line(std::string_view message) {
    openShared(ShareLinks::linePath(appID, line_ins, message));
}

void Main::_fb(std::string_view message) {
    openShared(ShareLinks::facebookPath(appID, fb_ins, message));
}

void Main::_review() {
    openShared(ShareLinks::reviewPath(appID));
    // Records that the review page was opened, which says nothing about whether a review was
    // written.
    so.set("reviewFlg", rt::Value(int32_t{1}));
    so.flush();
}

void Main::_exitHandler() {
    unlistenStage();
    // The suspension before an exit has flushed already; a desktop close comes without one.
    so.flush();
    platform.lifecycle.requestExit();
}

// ---- places for the ads, push and online services ----

void Main::probeUrlSchemes() {
    // The flags stay 0 for schemes that cannot be opened and are handed to ShareLinks when a share
    // path is built.
    rt::SchemeProbe& probe = platform.schemes;
    if (probe.canOpen("twitter://post?message=testtest")) tw_ins = 1;
    if (probe.canOpen("fb://")) fb_ins = 1;
    if (probe.canOpen("line://")) line_ins = 1;
}

void Main::createFullScreenAd() {
    ad_zengamen = std::make_shared<Zengamen>(*this, adEnv, platform.design, domain, appID, vNo);
    // Added before any screen and so below it; bringIn raises the panel when it starts.
    addChild(ad_zengamen);
}

void Main::createAdSlots() {
    // Puts the query together in a fixed order: app_id, `extra`, v_no, `tail`. Icon slot 2 thus
    // gets "?app_id=", its id, "&icon_no=2&v_no=", the version and "&width=80".
    auto adPage = [this](std::string_view page, std::string_view extra, std::string_view tail) {
        std::string path = "/ad/morunda/";
        path += page;
        path += "?app_id=" + std::to_string(appID);
        path += extra;
        path += "&v_no=";
        path += vNo;
        path += tail;
        return portalUrl(path);
    };
    adSlotPlans_ = {
        {"ad_600_500", 6, adPage("morunda_600_500.php", "", "")},
        {"ad_300_250", 5, adPage("morunda_300_250.php", "", "")},
        {"ad_fotter", 4, adPage("morunda_fotter.php", "", "")},
        {"ad_icon1", 1, adPage("morunda_icon.php", "&icon_no=1", "")},
        {"ad_icon2", 2, adPage("morunda_icon.php", "&icon_no=2", "&width=80")},
    };
    // Must list the slots in the order of adSlotPlans_, since the loop pairs them by index. A plan
    // added without a pointer here would make the loop read past the end of this array.
    std::unique_ptr<Ad>* slots[] = {&ad_600_500, &ad_300_250, &ad_fotter, &ad_icon1, &ad_icon2};
    for (size_t i = 0; i < adSlotPlans_.size(); ++i) {
        const AdSlotPlan& plan = adSlotPlans_[i];
        *slots[i] = std::make_unique<Ad>(*this, adEnv, plan.url, plan.slotNo);
    }
    ad_fotter->_setDisplayFotter(AD_RELOAD_SEC);
    // Parked outside the visible area, with its reload interval already set.
    ad_icon1->_set(-1000, -1000, 100, 100, AD_RELOAD_SEC);
}

void Main::createPushComponent() {
    // Elsewhere push_ stays null, which registerPush tests for. The record is not loaded yet at
    // this step; registration itself comes later, from pushOrFullScreenAd.
    if (!isIos()) return;
    platform.audio.setAmbientMode();
    push_ = std::make_unique<PushRegistrationIOS>(
        std::string(push_app_id), std::string(push_client_id), push_domain, so, platform);
}

void Main::createOwnAppsPanel() {
    ad_appJisha = std::make_shared<Appjisha>(*this, adEnv, platform.design, platform.images, domain,
                                             appID, vNo, OWN_APPS_MODE,
                                             Appjisha::Pictures{"JishaH", "JishaC", "JishaM"});
    addChild(ad_appJisha);
}

void Main::registerPush() {
    if (push_) push_->_regist();
}

void Main::startFullScreenAd() {
    if (ad_zengamen) ad_zengamen->_start();
}

void Main::sendInstallBeacon(int32_t osCode) {
    MyDB::_install(platform.http, platform.log, domain, appName, so, osCode, util);
}

// ---- ad coordination ----

void Main::ad_chudan_all() {
    pauseAll();
}

void Main::ad_active_all() {
    // Tells resumeAll whether the idle popup has come up since the last touch.
    resumeAll(houchiPopFlg == 1);
}

void Main::callBackAdOK(int32_t adNo) {
    // Ads answer at their own pace, possibly when no screen exists; the result then has no frames
    // to change and is dropped.
    if (screen_) setAdFrames(adNo, true, screen_->adFramePlaces());
}

void Main::callBackAdNG(int32_t adNo) {
    if (screen_) setAdFrames(adNo, false, screen_->adFramePlaces());
}

void Main::openOwnApps() {
    call_appJisha_start();
    if (ad_appJisha) ad_appJisha->_start();
}

void Main::call_zengamen_ok() {
    // The slots are paused only once the full-screen page is up, not while it loads. A failure, a
    // time-out or a close resumes them through the two callbacks below.
    ad_chudan_all();
}

void Main::call_zengamen_ng() {
    ad_active_all();
}

void Main::call_zengamen_stop(int32_t) {
    ad_active_all();
}

void Main::call_appJisha_start() {
    ad_chudan_all();
}

void Main::call_appJisha_stop(int32_t) {
    ad_active_all();
}

// ---- fields for the automation driver ----

void Main::inspect(rt::FieldSink& sink) const {
    const Economy& e = economy;
    struct IntField {
        std::string_view name;
        int32_t value;
    };
    // The strings are the keys the values are reported under, so renaming a member must leave them
    // as they are.
    const IntField ints[] = {
        {"appID", appID},
        {"stageWidth", stageWidth},
        {"stageHeight", stageHeight},
        {"displayWidth", displayWidth},
        {"displaynHeight", displaynHeight},
        {"stdX", stdX},
        {"stdY", stdY},
        {"fps", fps},
        {"fpsCnt", fpsCnt},
        {"fpsCheckTime", fpsCheckTime},
        {"fpsOkFlg", fpsOkFlg},
        {"infoDialogFlg", infoDialogFlg},
        {"nowSceneNo", nowSceneNo},
        {"houchiFrame", houchiFrame},
        {"HOUCHI_FRAME_MAX", HOUCHI_FRAME_MAX},
        {"houchiPopFlg", houchiPopFlg},
        {"chudanFlg", chudanFlg},
        {"tw_ins", tw_ins},
        {"fb_ins", fb_ins},
        {"line_ins", line_ins},
        {"soundNg", sound.soundNg},
        {"mainSoundFlg", sound.mainSoundFlg},
        {"tapCount", e.tapCount},
        {"feverTimeNum", e.feverTimeNum},
        {"feverInfoFlg", e.feverInfoFlg},
        {"snsFeverFlg", snsFeverFlg},
        {"gameStartFlg", e.gameStartFlg},
        {"tutoFlg", e.tutoFlg},
        {"culcFlg", e.culcFlg},
        {"moneySaveCnt", e.moneySaveCnt},
        {"MONEY_SAVE_CNT_MAX", Economy::MONEY_SAVE_CNT_MAX},
    };
    for (const IntField& f : ints) sink.field(f.name, f.value);

    struct RealField {
        std::string_view name;
        double value;
    };
    const RealField reals[] = {
        {"money", e.money},
        {"mps", e.mps},
        {"totalMakeMoney", e.totalMakeMoney},
        {"moneyMax", e.moneyMax},
        {"tapMakeMoney", e.tapMakeMoney},
        {"feverTotalMoney", e.feverTotalMoney},
        {"feverMoneyMax", e.feverMoneyMax},
        {"nowTime", e.nowTime},
        {"lastTime", e.lastTime},
        {"lastFeverTime", e.lastFeverTime},
    };
    for (const RealField& f : reals) sink.field(f.name, f.value);

    const std::string_view texts[][2] = {
        {"domain", domain},   {"push_domain", push_domain}, {"appName", appName},
        {"vNo", vNo},         {"push_app_id", push_app_id}, {"push_client_id", push_client_id},
        {"quality", quality},
    };
    for (const auto& t : texts) sink.field(t[0], t[1]);

    const std::pair<std::string_view, const rt::ArrayRef*> arrays[] = {
        {"floorOpenFlgArray", &e.floorOpenFlgArray},
        {"souchiNumArray", &e.souchiNumArray},
        {"floorItemBuyFlgArray", &e.floorItemBuyFlgArray},
        {"mainItemBuyFlgArray", &e.mainItemBuyFlgArray},
        {"floorItemCheckFlgArray", &e.floorItemCheckFlgArray},
        {"mainItemCheckFlgArray", &e.mainItemCheckFlgArray},
    };
    for (const auto& [arrayName, array] : arrays) {
        // An array reference that is still empty is left out of the report.
        if (*array) sink.field(arrayName, *array);
    }
    // Economy keeps this one as a plain array outside the save record, so it is copied into a new
    // rt::Array on each call; changing the copy does not reach the economy.
    auto mps = std::make_shared<rt::Array>(e.floorMpsArray.begin(), e.floorMpsArray.end());
    sink.field("floorMpsArray", mps);
}
