#pragma once
// One floor row of the factory: background, four rows of devices of growing depth, the
// machinery animation stepped by hand at a speed set by the device count, two info lines and,
// until the floor opens, a cover. The row takes hits on itself (never on its parts) and has no
// handlers, so touches on it bubble to the screen and its scroller.
#include <array>
#include <cstdint>
#include <string_view>

#include "factory/FloorHost.hpp"
#include "factory/SouchiBM.hpp"
#include "runtime/Clip.hpp"
#include "runtime/DesignLibrary.hpp"
#include "runtime/ImageLibrary.hpp"
#include "runtime/TextField.hpp"

class Floor : public rt::Container {
public:
    static constexpr int32_t SOUCHI_Y_NUM = 4;
    static constexpr std::array<int32_t, SOUCHI_Y_NUM> SOUCHI_X_NUM_ARRAY = {8, 9, 11, 12};
    static constexpr int32_t SOUCHI_DISP_NUM_MAX = 40;
    static constexpr std::array<double, SOUCHI_Y_NUM> SOUCHI_BM_SCALE_ARRAY = {1, 0.9, 0.8, 0.7};
    // How far each device row's top edge sits above the reference line.
    static constexpr std::array<int32_t, SOUCHI_Y_NUM> SOUCHI_Y_OFFSET_ARRAY = {0, 5, 8, 10};
    // Rear device rows are drawn in warmer, darker light, so that rows read apart at full depth.
    static constexpr std::array<double, SOUCHI_Y_NUM> SOUCHI_SHADE_ARRAY = {1, 0.8, 0.64, 0.5};
    static constexpr double SOUCHI_WIDTH = 65;
    static constexpr double SOUCHI_BM_WIDTH = 780;
    static constexpr int32_t SOUCHI_ANIME_CNT_MAX = 24;
    static constexpr int32_t FLOOR_ANIME_FRAME_MAX = 130;
    static constexpr int32_t OPEN_ANIME_CNT_MAX = 60;
    static constexpr double OPEN_ANIME_STEP_Y = 3;
    // Background, machinery and cover sit this far left of the row's origin.
    static constexpr double FLOOR_ART_X = -100;

    // Builds a closed row for floor myNumber (0..12). Throws std::runtime_error naming any
    // image, symbol or placed text the design does not provide.
    Floor(FloorHost& parentMC, const rt::DesignLibrary& design, const rt::ImageLibrary& images,
          int32_t myNumber);

    // For a floor already open when the screen is built: no sound, no cover slide.
    void _open();
    // The floor's first device: the cover slides away over the next updates.
    void firstOpen();
    // Negative counts are stored as 0.
    void setFloorLv(int32_t floorLv);
    void dispSouchi();
    void reloadInfo();
    void play_loop();
    void stopAnime();
    void startAnime();

    // Machinery frames advanced per update with `devices` devices.
    static int32_t floorAnimeStep(int32_t devices);

    FloorHost& parentMC;
    const int32_t myNumber;
    int32_t openedFlg = 0;
    int32_t floorLv = 0;

    rt::TextField* num_text = nullptr;
    rt::TextField* info_text1 = nullptr;
    rt::TextField* info_text2 = nullptr;
    rt::Bitmap* haikeiBM = nullptr;
    rt::Bitmap* closedBM = nullptr;
    rt::Clip* floorAnime = nullptr;
    std::array<SouchiBM*, SOUCHI_Y_NUM> souchiBMArray{};

    int32_t souchiAnimeCnt = 0;
    int32_t souchiAnimeStopFlg = 0;
    int32_t floorAnimeFrameCnt = 1;
    int32_t floorAnimeStopFlg = 0;
    int32_t openAnimeFlg = 0;
    int32_t openAnimeCnt = 0;

    // Per device row, derived in the constructor.
    std::array<int32_t, SOUCHI_Y_NUM> souchiBeforeNumArray{};
    std::array<double, SOUCHI_Y_NUM> souchiStepArray{};
    std::array<double, SOUCHI_Y_NUM> souchiBMWidthArray{};
    std::array<double, SOUCHI_Y_NUM> souchiStdXArray{};
    // Half the row's height before the devices were added; device rows hang from it.
    int32_t stdLineY = 0;

private:
    void takeDesignChildren(const rt::DesignLibrary& design);
    // A part of the row's design that only dresses it (a plate under a text), when placed.
    void raiseIfPlaced(std::string_view part);
    void computeRowTable();
    void addDeviceRows(const rt::ImageLibrary& images);
    void stepDeviceFrames();
    void stepMachinery();
    void stepCover();
};
