/*
 * Draws one factory floor and animates it update by update. The constructor stacks the layers from
 * the design and the images, keeping raw pointers to children that the container holds, and
 * setFloorLv later turns a device count into strip positions and text. play_loop does nothing
 * until _open or firstOpen sets openedFlg; after that devices, machinery and the opening cover
 * advance on counters of their own. Production figures are asked of parentMC, which must be able
 * to answer floorMps while the row is still being constructed.
 */
#include "factory/Floor.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "app/GamePro.hpp"
#include "common/NumberFormat.hpp"

namespace {

// A missing picture becomes an exception carrying its name, so no caller goes on with a null
// image.
const rt::ImageInfo* requireImage(const rt::ImageLibrary& images, const std::string& imageName) {
    const rt::ImageInfo* image = images.find(imageName);
    if (!image) throw std::runtime_error("missing image " + imageName);
    return image;
}

// The machinery speeds up by one frame per update for every 30 devices, up to 5.
struct AnimeStepRow {
    int32_t minDevices;
    int32_t step;
};
// Ordered from the highest threshold down because floorAnimeStep takes the first row that fits; in
// ascending order the 0 row would win for every count. 95 devices skip the 120 row and give 4.
constexpr std::array<AnimeStepRow, 5> FLOOR_ANIME_STEP_TABLE = {{
    {120, 5},
    {90, 4},
    {60, 3},
    {30, 2},
    {0, 1},
}};

}  // namespace

Floor::Floor(FloorHost& parentMC, const rt::DesignLibrary& design, const rt::ImageLibrary& images,
             int32_t myNumber)
    : parentMC(parentMC), myNumber(myNumber) {
    const std::string n = std::to_string(myNumber);
    name = "floorArray[" + n + "]";
    // The row is one hit target without handlers: touches bubble on to the screen.
    mouseChildren = false;

    takeDesignChildren(design);
    num_text->setText("B" + std::to_string(myNumber + 1) + "F");

    haikeiBM = addChild(std::make_shared<rt::Bitmap>(requireImage(images, "IMG_FloorHaikei" + n)));
    haikeiBM->x = FLOOR_ART_X;

    // addDeviceRows places its strips from these tables, so they have to be filled first.
    computeRowTable();
    addDeviceRows(images);

    std::shared_ptr<rt::Clip> anime = design.build("FloorAnime" + n);
    if (!anime) throw std::runtime_error("design has no symbol FloorAnime" + n);
    anime->name = "floorAnime";
    // Stepped by hand in play_loop, never by its own timeline.
    anime->gotoAndStop(floorAnimeFrameCnt);
    anime->x = FLOOR_ART_X;
    anime->visible = false;
    floorAnime = addChild(std::move(anime));

    // The lines and the label read on plates of their own, above the devices.
    raiseIfPlaced("info_plate");
    raiseToTop(info_text1);
    raiseToTop(info_text2);
    closedBM = addChild(std::make_shared<rt::Bitmap>(requireImage(images, "IMG_Closed")));
    closedBM->name = "closedBM";
    closedBM->x = FLOOR_ART_X;
    raiseIfPlaced("label_plate");
    raiseToTop(num_text);

    reloadInfo();
}

void Floor::takeDesignChildren(const rt::DesignLibrary& design) {
    std::shared_ptr<rt::Clip> look = design.build("Floor");
    if (!look) throw std::runtime_error("design has no symbol Floor");
    // Copy first: adding a child takes it out of the symbol's list.
    std::vector<rt::DisplayPtr> parts = look->children();
    for (rt::DisplayPtr& part : parts) addChild(std::move(part));
    num_text = &rt::requireChild<rt::TextField>(*this, "num_text");
    info_text1 = &rt::requireChild<rt::TextField>(*this, "info_text1");
    info_text2 = &rt::requireChild<rt::TextField>(*this, "info_text2");
}

// A plate the design leaves out is passed over, unlike the texts, which the row cannot do without.
void Floor::raiseIfPlaced(std::string_view part) {
    if (rt::DisplayObject* obj = getChildByName(part)) raiseToTop(obj);
}

// Works out where each strip starts and how far one device moves it. The capacities 8, 9, 11 and
// 12 give 0, 8, 17 and 28 devices ahead of the rows, and add up to SOUCHI_DISP_NUM_MAX. Row 1 at
// scale 0.9 is 702 wide, moves 58.5 per device and starts at x -702, wholly left of the origin,
// which shows no device.
void Floor::computeRowTable() {
    int32_t before = 0;
    for (int32_t r = 0; r < SOUCHI_Y_NUM; ++r) {
        souchiBeforeNumArray[r] = before;
        before += SOUCHI_X_NUM_ARRAY[r];
        souchiStepArray[r] = SOUCHI_WIDTH * SOUCHI_BM_SCALE_ARRAY[r];
        souchiBMWidthArray[r] = SOUCHI_BM_WIDTH * SOUCHI_BM_SCALE_ARRAY[r];
        souchiStdXArray[r] = -souchiBMWidthArray[r];
    }
    // Measured on the background and the placed texts only, before any device row.
    stdLineY = static_cast<int32_t>(localBounds().h / 2);
}

void Floor::addDeviceRows(const rt::ImageLibrary& images) {
    const std::string prefix = "IMG_Souchi" + std::to_string(myNumber) + "_";
    SouchiBM::Frames frames{};
    for (int32_t k = 0; k < SouchiBM::FRAME_NUM; ++k)
        frames[k] = requireImage(images, prefix + std::to_string(k));
    // Back row first, so the front row is drawn on top.
    for (int32_t r = SOUCHI_Y_NUM - 1; r >= 0; --r) {
        auto bm = std::make_shared<SouchiBM>(frames);
        bm->name = "souchiBMArray[" + std::to_string(r) + "]";
        bm->x = souchiStdXArray[r];
        bm->y = stdLineY - SOUCHI_Y_OFFSET_ARRAY[r];
        bm->scaleX = SOUCHI_BM_SCALE_ARRAY[r];
        bm->scaleY = SOUCHI_BM_SCALE_ARRAY[r];
        // The darker the row, the warmer its light: blue goes first, as in a chocolate haze.
        const double shade = SOUCHI_SHADE_ARRAY[r];
        const double dark = 1 - shade;
        // For the rearmost row shade and dark are both 0.5, so red is 0.5, green 0.5 * 0.85 =
        // 0.425 and blue 0.5 * 0.7 = 0.35.
        bm->colorMul = {static_cast<float>(shade), static_cast<float>(shade * (1 - 0.3 * dark)),
                        static_cast<float>(shade * (1 - 0.6 * dark)), 1};
        souchiBMArray[r] = addChild(std::move(bm));
        souchiBMArray[r]->_set();
    }
}

void Floor::_open() {
    floorAnime->visible = true;
    closedBM->visible = false;
    openedFlg = 1;
}

void Floor::firstOpen() {
    openAnimeFlg = 1;
    floorAnime->visible = true;
    parentMC.playOpenSound();
    openedFlg = 1;
}

void Floor::setFloorLv(int32_t floorLv) {
    this->floorLv = std::max(floorLv, 0);
    dispSouchi();
}

// Devices appear by sliding whole strips to the right, filling the front row before the next. With
// 20 devices row 0 takes its full 8 and stands at -780 + 8 * 65 = -260, row 1 takes 9, row 2 takes
// the remaining 3, and row 3, which begins after 28, is not moved. Counts above 40 change only the
// text.
void Floor::dispSouchi() {
    const int32_t shown = std::min(floorLv, SOUCHI_DISP_NUM_MAX);
    for (int32_t r = 0; r < SOUCHI_Y_NUM; ++r) {
        if (souchiBeforeNumArray[r] > shown) continue;
        int32_t k = std::min(shown - souchiBeforeNumArray[r], SOUCHI_X_NUM_ARRAY[r]);
        souchiBMArray[r]->x = souchiStdXArray[r] + k * souchiStepArray[r];
    }
    reloadInfo();
}

void Floor::reloadInfo() {
    std::string line1(GamePro::getFloorNameShort(myNumber));
    line1 += ':';
    line1 += NumberFormat::devices(floorLv);
    info_text1->setText(line1);
    info_text2->setText(NumberFormat::perSecond(parentMC.floorMps(myNumber)));
}

int32_t Floor::floorAnimeStep(int32_t devices) {
    for (const AnimeStepRow& row : FLOOR_ANIME_STEP_TABLE) {
        if (devices >= row.minDevices) return row.step;
    }
    return 1;
}

void Floor::play_loop() {
    if (openedFlg == 0) return;
    if (souchiAnimeStopFlg == 0) stepDeviceFrames();
    if (floorAnimeStopFlg == 0) stepMachinery();
    // The cover slides away even while the floor is frozen.
    if (openAnimeFlg == 1) stepCover();
}

// The counter climbs to 24 and the following update resets it, so the picture changes once in 25
// updates.
void Floor::stepDeviceFrames() {
    if (souchiAnimeCnt < SOUCHI_ANIME_CNT_MAX) {
        ++souchiAnimeCnt;
        return;
    }
    souchiAnimeCnt = 0;
    for (SouchiBM* row : souchiBMArray) {
        // Rows fill from the front, so the first inactive one ends the pass.
        if (!row->_isActive()) break;
        row->gotoNextFrame();
    }
}

// The step is cut off at the last frame, so frame 130 is shown before the wrap whatever the speed:
// at 4 per update the run ends 125, 129, 130, 1.
void Floor::stepMachinery() {
    if (floorAnimeFrameCnt < FLOOR_ANIME_FRAME_MAX) {
        floorAnimeFrameCnt =
            std::min(floorAnimeFrameCnt + floorAnimeStep(floorLv), FLOOR_ANIME_FRAME_MAX);
    } else {
        floorAnimeFrameCnt = 1;
    }
    floorAnime->gotoAndStop(floorAnimeFrameCnt);
}

// Lifts the cover by 3 for 60 updates, 180 in all, and hides it on the update after that.
void Floor::stepCover() {
    if (openAnimeCnt < OPEN_ANIME_CNT_MAX) {
        ++openAnimeCnt;
        closedBM->y -= OPEN_ANIME_STEP_Y;
        return;
    }
    closedBM->visible = false;
    openAnimeFlg = 0;
}

// Freezes devices and machinery at their present frames; the counters are kept, so startAnime
// resumes from the same point.
void Floor::stopAnime() {
    souchiAnimeStopFlg = 1;
    floorAnimeStopFlg = 1;
}

void Floor::startAnime() {
    souchiAnimeStopFlg = 0;
    floorAnimeStopFlg = 0;
}
