#pragma once
// The application object: built once at start, it prepares the stage, hooks the life-cycle,
// adapts to the screen's shape, owns the sounds, the economy and the save record, and holds
// one screen at a time. One per-frame update drives the economy, the periodic save, the idle
// popup and the current screen.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/AppConfig.hpp"
#include "app/MainServices.hpp"
#include "app/Screen.hpp"
#include "common/AdOwner.hpp"

class PushRegistrationIOS;

class Main : public rt::Clip, public rt::Inspectable, public AdOwner, public MainServices {
public:
    static constexpr int32_t appID = 60;
    static constexpr std::string_view appName = "morunda";
    static constexpr std::string_view vNo = "1.1.0";
    static constexpr std::string_view push_app_id = "tz-morunda";
    static constexpr std::string_view push_client_id = "1";
    static constexpr int32_t HOUCHI_FRAME_MAX = 1440;
    static constexpr int32_t FRAME_RATE = 24;
    // An absence of at least this many seconds restarts on a new factory screen.
    static constexpr int64_t RESTART_ABSENCE_SEC = 900;
    static constexpr int32_t FPS_WINDOW_MS = 500;

    // What an ad slot will load, built from the portal host at start.
    struct AdSlotPlan {
        std::string_view object;
        int32_t slotNo;
        std::string url;
    };

    Main(rt::Platform& platform, AppConfig config);
    ~Main() override;

    // MainServices.
    void toGame() override;
    void toShop() override;
    void toData() override;
    void sceneDel();

    // Life-cycle handlers.
    void _onDeactivateHandler();
    void _onActivate();
    void _exitHandler();
    // The device's screen changed its size (a resized window).
    void _onScreenChanged();

    void play_loop();
    void fpsCheck();
    void _stageMouse();

    void ad_chudan_all() override;
    void ad_active_all() override;

    // AdOwner.
    void callBackAdOK(int32_t adNo) override;
    void callBackAdNG(int32_t adNo) override;
    bool adSuspended() const override { return chudanFlg == 1; }
    void call_zengamen_ok() override;
    void call_zengamen_ng() override;
    void call_zengamen_stop(int32_t flg) override;
    void call_appJisha_start();
    void call_appJisha_stop(int32_t flg) override;
    void openOwnApps() override;

    // "http://" + domain + path.
    std::string portalUrl(std::string_view path) const;

    void _tw(std::string_view message) override;
    void _line(std::string_view message) override;
    void _fb(std::string_view message) override;
    void _review() override;

    void inspect(rt::FieldSink& sink) const override;

    rt::Container* currentScreen() const { return screen_.get(); }
    std::string_view currentScreenName() const;
    const rt::Inspectable* currentScreenFields() const { return screen_.get(); }
    // The start-up steps in the order they ran.
    const std::vector<std::string_view>& startUpTrace() const { return startUpTrace_; }
    const std::vector<AdSlotPlan>& adSlotPlans() const { return adSlotPlans_; }

    const std::string domain;
    const std::string push_domain;
    // Rendering quality asked of the backend.
    std::string_view quality = "low";

    int32_t fps = FRAME_RATE;
    int32_t fpsCnt = 0;
    int32_t fpsCheckTime = 0;
    int32_t fpsOkFlg = 0;
    int32_t infoDialogFlg = 0;
    int32_t nowSceneNo = 1;
    int32_t houchiFrame = 0;
    int32_t houchiPopFlg = 0;
    int32_t chudanFlg = 0;
    // Whether the share apps are installed; set by the scheme probes.
    int32_t tw_ins = 0;
    int32_t fb_ins = 0;
    int32_t line_ins = 0;

private:
    enum class ScreenKind { Game, Shop, Data };

    void step(std::string_view name);
    void openShared(const std::string& path);
    void adaptScreenShape();
    void hookLifecycle();
    void listenStage();
    void unlistenStage();
    void switchTo(ScreenKind kind);
    void armGate();
    void gatePassed();
    void countIdle();
    bool isIos() const;
    int32_t wallSeconds() const;

    // Places filled as the ads, push and online services arrive.
    void probeUrlSchemes();
    void createFullScreenAd();
    void createAdSlots();
    void createPushComponent();
    void createOwnAppsPanel();
    void pushOrFullScreenAd();
    void registerPush();
    void startFullScreenAd();
    void sendInstallBeacon(int32_t osCode);

    // On iOS only.
    std::unique_ptr<PushRegistrationIOS> push_;
    std::shared_ptr<Screen> screen_;
    ScreenKind screenKind_ = ScreenKind::Game;
    std::vector<std::string_view> startUpTrace_;
    std::vector<AdSlotPlan> adSlotPlans_;
    std::vector<rt::ListenerToken> lifecycleTokens_;
    rt::ListenerToken stageDownToken_;
    rt::ListenerToken stageMoveToken_;
    rt::ListenerToken playLoopToken_;
    rt::ListenerToken fpsToken_;
};
