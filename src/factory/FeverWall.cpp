/*
 * Runs the wall frame by frame in play_loop(), which first moves falling grains and then does the
 * step for feverDispStat. A grain's number is both its place in the pool and the value kept in the
 * index table, where EMPTY marks a free cell. Pointer calls only record positions; during PLAY,
 * hitStroke() turns them into one segment per frame, knocks grains and empties their cells, and
 * checkLayers() then closes the gaps. Whatever changes a standing grain's cell must keep the table
 * and the grain's y in step.
 */
#include "factory/FeverWall.hpp"

#include <string>

#include "factory/FeverHit.hpp"

namespace {

constexpr int32_t EMPTY = -1;

}  // namespace

FeverWall::FeverWall(rt::Container& field, const rt::ImageInfo* grainImage, FeverWallHost& host)
    : field_(field), host_(host) {
    feverTsubuArray.reserve(FEVER_TSUBU_MAX);
    for (int32_t i = 0; i < FEVER_TSUBU_MAX; ++i) {
        auto grain = std::make_shared<FeverTsubu>(i, grainImage);
        grain->name = "feverTsubuArray[" + std::to_string(i) + "]";
        field_.addChild(grain);
        feverTsubuArray.push_back(std::move(grain));
    }
    for (Layer& layer : feverTsubuIndexArray) layer.fill(EMPTY);
    candidates_.reserve(FEVER_TSUBU_MAX);
}

void FeverWall::play_loop() {
    // Only a falling grain moves by itself; at rest the 140 are not looked at every frame.
    if (falling_) {
        falling_ = false;
        for (auto& grain : feverTsubuArray) {
            grain->play_loop();
            falling_ = falling_ || grain->stat == FeverTsubu::FALLING;
        }
    }
    switch (feverDispStat) {
        case INTRO:
            countIntro();
            break;
        case SLIDE_IN:
            slideIn();
            break;
        case PLAY:
            // Strokes come first, so a layer cleared in this frame is closed up in this frame. A
            // grain knocked here starts to fall with the next one.
            hitStroke();
            checkLayers();
            break;
        case SLIDE_OUT:
            slideOut();
            break;
        default:
            break;
    }
}

void FeverWall::countIntro() {
    if (feverDispCnt < INTRO_FRAMES) {
        ++feverDispCnt;
        return;
    }
    feverDispStat = SLIDE_IN;
    feverDispCnt = 0;
    host_.stopChocoAnime();
}

// The way from -27 to 243 is 270 pixels, exactly 15 steps of 18. A step that does not divide it
// would overshoot, and the wall would no longer line up with the rows that checkLayers() refills
// from FEVER_TSUBU_STDY.
void FeverWall::slideIn() {
    if (feverTsubuPosY < FEVER_TSUBU_STDY) {
        feverTsubuPosY += SLIDE_STEP;
        for (auto& grain : feverTsubuArray) {
            if (grain->_isActive()) grain->y += SLIDE_STEP;
        }
    }
    if (feverTsubuPosY >= FEVER_TSUBU_STDY) feverDispStat = PLAY;
}

void FeverWall::slideOut() {
    if (feverTsubuPosY > FEVER_TSUBU_STDY2) {
        feverTsubuPosY -= SLIDE_STEP;
        // Knocked grains keep falling; only the wall goes back up.
        for (auto& grain : feverTsubuArray) {
            if (grain->stat == FeverTsubu::STANDING) grain->y -= SLIDE_STEP;
        }
    }
    if (feverTsubuPosY > FEVER_TSUBU_STDY2) return;
    feverDispStat = IDLE;
    feverDispCnt = 0;
    delAllFeverTsubu();
    host_.delFeverTsubuNum();
}

void FeverWall::setAllFeverTsubu() {
    for (int32_t i = 0; i < FEVER_TSUBU_RETSU_MAX; ++i)
        fillLayer(i, FEVER_TSUBU_STDY2 - FEVER_TSUBU_HEIGHT * i);
    feverTsubuPosY = FEVER_TSUBU_STDY2;
}

void FeverWall::fillLayer(int32_t layer, double y) {
    Layer& cells = feverTsubuIndexArray[static_cast<size_t>(layer)];
    for (int32_t j = 0; j < FEVER_TSUBU_GYOU_MAX; ++j) {
        // _set() below makes the grain active before the next search, so a free grain is not
        // handed out twice. The full wall takes 120 of the 140, which leaves 20 spare while
        // knocked ones fall.
        int32_t n = getUseableTsubuNo();
        cells[static_cast<size_t>(j)] = n;
        if (n != EMPTY)
            feverTsubuArray[static_cast<size_t>(n)]->_set(FEVER_TSUBU_STDX + FEVER_TSUBU_WIDTH * j,
                                                          y);
    }
}

void FeverWall::delAllFeverTsubu() {
    for (Layer& layer : feverTsubuIndexArray) layer.fill(EMPTY);
    for (auto& grain : feverTsubuArray) grain->_del();
}

int32_t FeverWall::getUseableTsubuNo() const {
    for (const auto& grain : feverTsubuArray) {
        if (!grain->_isActive()) return grain->myNumber;
    }
    // None free: the grain lowest on the screen (in practice a falling one) is taken again.
    int32_t lowest = EMPTY;
    // Starting from 0 means grains at or above the field's top edge are not taken; if there is no
    // other, the result is EMPTY and the cell stays open.
    double lowestY = 0;
    for (const auto& grain : feverTsubuArray) {
        if (grain->y > lowestY) {
            lowestY = grain->y;
            lowest = grain->myNumber;
        }
    }
    return lowest;
}

bool FeverWall::checkRetsuDeleted(int32_t layer) const {
    if (layer < 0 || layer >= FEVER_TSUBU_RETSU_MAX) return false;
    for (int32_t n : feverTsubuIndexArray[static_cast<size_t>(layer)]) {
        if (n != EMPTY) return false;
    }
    return true;
}

void FeverWall::releaseFeverTsubuIndex(int32_t number) {
    if (number < 0 || number >= FEVER_TSUBU_MAX) return;
    for (Layer& layer : feverTsubuIndexArray) {
        for (int32_t& n : layer) {
            if (n == number) n = EMPTY;
        }
    }
}

void FeverWall::checkLayers() {
    // One pass upwards: a cleared layer pulls every layer above it down by one step and the
    // top is refilled in the same frame.
    for (int32_t i = 0; i < FEVER_TSUBU_RETSU_MAX; ++i) {
        if (!checkRetsuDeleted(i)) continue;
        if (i == FEVER_TSUBU_RETSU_MAX - 1) {
            // The wall is down whenever this runs, so the new top layer is centred at 243 - 270 =
            // -27, just above the field.
            fillLayer(i, FEVER_TSUBU_STDY - FEVER_TSUBU_HEIGHT * i);
            continue;
        }
        // If layer 2 is cleared, layer 3 drops from y 81 to 135 and is then empty itself, so the
        // next turn pulls layer 4 down, and so on to the top. Holes move along with their layer.
        // When two neighbouring layers are empty, the lower one stays empty until the next frame's
        // pass.
        Layer& below = feverTsubuIndexArray[static_cast<size_t>(i)];
        Layer& above = feverTsubuIndexArray[static_cast<size_t>(i + 1)];
        for (size_t j = 0; j < above.size(); ++j) {
            if (above[j] == EMPTY) continue;
            feverTsubuArray[static_cast<size_t>(above[j])]->y += FEVER_TSUBU_HEIGHT;
            below[j] = above[j];
            above[j] = EMPTY;
        }
    }
}

void FeverWall::_fever_tapDown(rt::Point stagePoint) {
    pointer_ = stagePoint;
    // A second touch-down within a stroke moves the pointer but keeps the previous point, so the
    // segment is not broken.
    if (feverTapFlg != 0) return;
    feverTapFlg = 1;
    pointerInField(feverTapPreX, feverTapPreY);
}

void FeverWall::_fever_tapMove(rt::Point stagePoint) {
    // Several moves within one frame leave just the last position, which hitStroke() joins to the
    // previous frame's point by a straight line.
    pointer_ = stagePoint;
}

void FeverWall::_fever_tapUp() {
    feverTapFlg = 0;
}

void FeverWall::pointerInField(int32_t& px, int32_t& py) const {
    rt::Point local = field_.globalToLocal(pointer_);
    // The cast truncates towards zero, so -0.6 becomes 0 and still counts as inside the field.
    px = static_cast<int32_t>(local.x);
    py = static_cast<int32_t>(local.y);
}

void FeverWall::hitStroke() {
    if (feverTapFlg != 1) return;
    int32_t px = 0;
    int32_t py = 0;
    pointerInField(px, py);
    if (px < 0 || py < 0) return;
    // A previous point at or left of and above the field's corner stands for none.
    bool fromPoint = !(feverTapPreX <= 0 && feverTapPreY <= 0);
    if (fromPoint) {
        FeverHit::IntPoint q{feverTapPreX, feverTapPreY};
        FeverHit::IntPoint p{px, py};
        candidates_.clear();
        for (const auto& grain : feverTsubuArray) {
            if (grain->stat != FeverTsubu::STANDING) continue;
            auto box =
                FeverHit::grainBox(static_cast<int64_t>(grain->x), static_cast<int64_t>(grain->y));
            // A cheap filter that may let misses through. The stroke from (10, 100) to (100, 10)
            // overlaps the box of a grain at (80, 81) by its bounds, yet passes its nearest corner
            // (64, 54), so strokeHits() rejects it.
            if (FeverHit::segmentNearBox(q, p, box)) candidates_.push_back(grain->myNumber);
        }
        int32_t count = 0;
        for (int32_t n : candidates_) {
            FeverTsubu& grain = *feverTsubuArray[static_cast<size_t>(n)];
            auto box =
                FeverHit::grainBox(static_cast<int64_t>(grain.x), static_cast<int64_t>(grain.y));
            if (!FeverHit::strokeHits(q, p, box) || !grain._tap()) continue;
            ++count;
            releaseFeverTsubuIndex(n);
        }
        if (count > 0) {
            falling_ = true;
            host_.addFeverTsubuNum(count);
        }
    }
    // This point starts the next frame's segment, so a stroke has no gaps between frames.
    feverTapPreX = px;
    feverTapPreY = py;
}
