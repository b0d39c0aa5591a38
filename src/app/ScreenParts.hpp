#pragma once
// Steps the factory, shop and records screens take alike: taking their layout, the
// offline-earnings cycle, the info bar's numbers, the shop-news mark and the due-fever mark.
// Free functions rather than a base class: each screen keeps its own order of operations.
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/Clip.hpp"

class MainServices;
namespace rt {
class TextField;
}

namespace ScreenParts {

// The screen takes the layout symbol's children as its own on the first call, so paths stay
// "info_bar._in.money_text"; every call returns the named child.
rt::Clip& layoutPart(rt::Clip& screen, MainServices& owner, std::string_view symbol,
                     std::string_view instance);

// The offline-earnings cycle: the calculating cover while the slots pause, then the slots
// again. True while it takes this frame. logOverlay writes "計算中表示" when the cover shows.
bool culcStep(MainServices& owner, rt::DisplayObject& culcCover, bool logOverlay);

// The info bar's grains and grains per second; scratch is reused so a refresh allocates nothing.
void showMoney(MainServices& owner, rt::TextField& field, std::string& scratch);
void showMps(MainServices& owner, rt::TextField& field, std::string& scratch);

// Shows the shop button's mark once shop news is due; shopInfoFlg remembers it was shown.
void checkShopInfo(MainServices& owner, int32_t& shopInfoFlg, rt::DisplayObject& shopInfoMark);

// Marks the factory button once a regular fever is due, chiming and saving the first time it
// is told. A fever granted by sharing waits for the factory screen.
void checkFeverDue(MainServices& owner, int32_t& feverStat, rt::DisplayObject& gameInfoMark);

}  // namespace ScreenParts
