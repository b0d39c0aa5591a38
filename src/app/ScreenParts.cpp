/*
 * Carries out steps that several screens share, keeping no state here: economy, save data, sound
 * and ads are reached through the owner, while the caller passes in its own flags, marks, cover
 * and text buffer. The functions don't call one another, so a screen may order them as it needs.
 */
#include "app/ScreenParts.hpp"

#include "app/MainServices.hpp"
#include "common/NumberFormat.hpp"
#include "runtime/DesignLibrary.hpp"
#include "runtime/TextField.hpp"
#include "shop/ItemNotice.hpp"

namespace ScreenParts {

rt::Clip& layoutPart(rt::Clip& screen, MainServices& owner, std::string_view symbol,
                     std::string_view instance) {
    // Having no children is the sign that the layout is still to be built, so a child added before
    // the first call would prevent it.
    if (screen.numChildren() == 0) owner.platform.design.buildInto(screen, symbol);
    return rt::requireChild<rt::Clip>(screen, instance);
}

bool culcStep(MainServices& owner, rt::DisplayObject& culcCover, bool logOverlay) {
    switch (owner.saveData.culcCycle()) {
        case SaveData::CulcStep::ShowOverlay:
            // The cover goes up one call before the earnings are added.
            culcCover.visible = true;
            if (logOverlay) owner.platform.log.debug("計算中表示");
            owner.ad_chudan_all();
            return true;
        case SaveData::CulcStep::Calculated:
            culcCover.visible = false;
            owner.ad_active_all();
            return true;
        case SaveData::CulcStep::Done:
            break;
    }
    return false;
}

void showMoney(MainServices& owner, rt::TextField& field, std::string& scratch) {
    NumberFormat::setGrains(scratch, owner.economy.money);
    field.setText(scratch);
}

void showMps(MainServices& owner, rt::TextField& field, std::string& scratch) {
    NumberFormat::setPerSecond(scratch, owner.economy.mps);
    field.setText(scratch);
}

void checkShopInfo(MainServices& owner, int32_t& shopInfoFlg, rt::DisplayObject& shopInfoMark) {
    if (shopInfoFlg != 0 || !ItemNotice::shopInfoDue(owner.economy)) return;
    shopInfoMark.visible = true;
    shopInfoFlg = 1;
}

void checkFeverDue(MainServices& owner, int32_t& feverStat, rt::DisplayObject& gameInfoMark) {
    Economy& e = owner.economy;
    if (feverStat == 0 && e.checkFeverTime()) {
        // feverInfoFlg lives in the economy, so a caller whose feverStat is back at 0 shows the
        // mark without a second chime.
        if (e.feverInfoFlg == 0) {
            e.feverInfoFlg = 1;
            owner.saveData.saveFeverInfoFlg();
            owner.sound.play(owner.sound.infoSound, *owner.sound.soundTransform100);
        }
        feverStat = 1;
    }
    if (feverStat == 1) gameInfoMark.visible = true;
}

}  // namespace ScreenParts
