#pragma once
// The fever's wall of 6 layers x 20 grains in the tap field: the pool of 140 grains, the index
// table of the cells, the intro, the slide in and out, the strokes that knock grains and the
// layer check that closes up a cleared layer and refills the top. Layer 0 is the lowest.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "factory/FeverTsubu.hpp"
#include "factory/FeverWallHost.hpp"
#include "runtime/Container.hpp"

class FeverWall {
public:
    static constexpr int32_t FEVER_TSUBU_MAX = 140;
    static constexpr int32_t FEVER_TSUBU_RETSU_MAX = 6;
    static constexpr int32_t FEVER_TSUBU_GYOU_MAX = 20;
    static constexpr int32_t FEVER_TSUBU_WIDTH = 32;
    static constexpr int32_t FEVER_TSUBU_HEIGHT = 54;
    static constexpr int32_t FEVER_TSUBU_STDX = FEVER_TSUBU_WIDTH / 2;
    // Layer 0's centre with the wall down in the field, and up above it.
    static constexpr int32_t FEVER_TSUBU_STDY = FEVER_TSUBU_HEIGHT * 5 - FEVER_TSUBU_HEIGHT / 2;
    static constexpr int32_t FEVER_TSUBU_STDY2 = -FEVER_TSUBU_HEIGHT / 2;
    static constexpr int32_t SLIDE_STEP = 18;
    // The intro counts to 24 + 5 before the wall slides in.
    static constexpr int32_t FEVER_DISP_CNT_MAX = 24;
    static constexpr int32_t INTRO_FRAMES = FEVER_DISP_CNT_MAX + 5;

    enum DispStat : int32_t {
        IDLE = 0,
        READY = 1,
        INTRO = 2,
        SLIDE_IN = 3,
        PLAY = 4,
        SLIDE_OUT = 5
    };

    using Layer = std::array<int32_t, FEVER_TSUBU_GYOU_MAX>;

    // Creates the pool in `field`, every grain free and parked.
    FeverWall(rt::Container& field, const rt::ImageInfo* grainImage, FeverWallHost& host);
    FeverWall(const FeverWall&) = delete;
    FeverWall& operator=(const FeverWall&) = delete;

    // Every frame: each grain's own update, then the wall's step for feverDispStat.
    void play_loop();

    void setAllFeverTsubu();
    void delAllFeverTsubu();
    int32_t getUseableTsubuNo() const;
    bool checkRetsuDeleted(int32_t layer) const;
    void releaseFeverTsubuIndex(int32_t number);

    // Strokes, by the pointer's position on the stage; a stroke runs from a touch-down or an
    // entry into the field to the touch-up or the pointer leaving the field.
    void _fever_tapDown(rt::Point stagePoint);
    void _fever_tapMove(rt::Point stagePoint);
    void _fever_tapUp();

    const std::vector<std::shared_ptr<FeverTsubu>>& grains() const { return feverTsubuArray; }

    int32_t feverDispStat = IDLE;
    int32_t feverDispCnt = 0;
    int32_t feverTsubuPosY = FEVER_TSUBU_STDY2;
    int32_t feverTapFlg = 0;
    int32_t feverTapPreX = 0;
    int32_t feverTapPreY = 0;
    std::vector<std::shared_ptr<FeverTsubu>> feverTsubuArray;
    std::array<Layer, FEVER_TSUBU_RETSU_MAX> feverTsubuIndexArray{};

private:
    bool falling_ = false;  // a grain may be falling

    void countIntro();
    void slideIn();
    void slideOut();
    void hitStroke();
    void checkLayers();
    void fillLayer(int32_t layer, double y);
    // The pointer's last position in field coordinates, truncated to whole pixels.
    void pointerInField(int32_t& px, int32_t& py) const;

    rt::Container& field_;
    FeverWallHost& host_;
    rt::Point pointer_;
    // Reused every frame, so a stroke allocates nothing.
    std::vector<int32_t> candidates_;
};
