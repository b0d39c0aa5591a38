// No shown ad lies over anything the player reads or touches: on each screen, scrolled or not,
// with its popups open, on every shape of screen the game is played on.
#include <functional>

#include "CoordFixture.hpp"
#include "app/SaveArray.hpp"
#include "factory/FloorBtn.hpp"
#include "runtime/TextField.hpp"

namespace {

bool hasAnyListener(const rt::DisplayObject& obj) {
    for (rt::TouchType t : {rt::TouchType::Down, rt::TouchType::Up, rt::TouchType::Move})
        if (obj.hasListeners(t)) return true;
    return false;
}

// The object drawn on top at a stage point: the last visible leaf whose content holds it,
// inside every clip on the way, whether or not it takes touches.
const rt::DisplayObject* drawnOnTop(const rt::DisplayObject& obj, rt::Point p) {
    if (!obj.visible || obj.alpha <= 0) return nullptr;
    if (!obj.isContainer()) {
        rt::Rect content = obj.contentRect();
        return !content.empty() && content.contains(obj.globalToLocal(p)) ? &obj : nullptr;
    }
    auto& box = static_cast<const rt::Container&>(obj);
    if (!box.insideClip(box.globalToLocal(p))) return nullptr;
    const auto& kids = box.children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (const rt::DisplayObject* hit = drawnOnTop(**it, p)) return hit;
    return nullptr;
}

bool inside(const rt::DisplayObject* obj, const rt::DisplayObject* ancestor) {
    for (; obj; obj = obj->parent())
        if (obj == ancestor) return true;
    return false;
}

const char* SHAPES[][2] = {{"640x960", "iOS"},
                           {"640x1136", "iOS"},
                           {"1080x2340", "Android"},
                           {"1600x900", "Android"},
                           {"1280x720", "Android"}};

rt::DeviceInfo deviceOf(const char* const shape[2]) {
    int w = 0, h = 0;
    std::sscanf(shape[0], "%dx%d", &w, &h);
    return {w, h, shape[1], shape[1], "ja"};
}

class AdPlacementTest : public CoordTest {
protected:
    // Every banner slot whose page has loaded, so that it shows whenever its owner starts it.
    void loadEveryBanner() {
        for (const char* page :
             {"morunda_fotter", "icon_no=1", "icon_no=2", "morunda_300_250", "morunda_600_500"})
            if (rt::ScriptedWebView* v = web().find(page); v && v->loading()) v->complete("広告");
        runtime->runFrames(1);
    }

    // Each shown slot, sampled every few units: what is drawn on top there is no text, and a
    // touch there would reach nothing that answers it.
    void expectAdsCoverNothing(const std::string& scene) {
        loadEveryBanner();
        rt::Stage& stage = runtime->stage();
        rt::Rect visible = stage.visibleArea();
        int shown = 0;
        for (const char* page :
             {"morunda_fotter", "icon_no=1", "icon_no=2", "morunda_300_250", "morunda_600_500"}) {
            rt::ScriptedWebView* v = web().find(page);
            if (!v || !shows(*v)) continue;
            ++shown;
            rt::Rect ad = area(*v);
            for (double y = ad.y + 1; y < ad.y + ad.h; y += 4) {
                for (double x = ad.x + 1; x < ad.x + ad.w; x += 4) {
                    rt::Point p{x, y};
                    if (!visible.contains(p)) continue;
                    const rt::DisplayObject* top = drawnOnTop(*main->currentScreen(), p);
                    if (top && top->kind() == rt::DisplayObject::Kind::Text &&
                        !static_cast<const rt::TextField*>(top)->text().empty()) {
                        ADD_FAILURE() << scene << ": " << page << " covers the text \""
                                      << static_cast<const rt::TextField*>(top)->text() << "\" at "
                                      << x << "," << y;
                        return;
                    }
                    // A touch there reaches the object hit and its parents; the screen itself
                    // and the stage only listen for drags and idleness. What is drawn over (a row
                    // scrolled under the information bar) is out of the player's reach anyway.
                    const rt::DisplayObject* screen = main->currentScreen();
                    for (const rt::DisplayObject* o = stage.hitTest(p); o && o != screen;
                         o = o->parent()) {
                        if (o == &stage || !hasAnyListener(*o) || !inside(top, o)) continue;
                        ADD_FAILURE() << scene << ": " << page << " covers the touchable "
                                      << o->name << " at " << x << "," << y;
                        return;
                    }
                }
            }
        }
        EXPECT_GT(shown, 0) << scene << ": no ad was shown";
    }

    // A drag of the list upwards by `dy` stage units, and the frames its glide takes.
    void dragUp(double dy) {
        rt::Rect visible = runtime->stage().visibleArea();
        double x = visible.x + visible.w / 2, from = visible.y + visible.h * 0.7;
        runtime->pointerDown({x, from});
        for (double d = 0; d <= dy; d += 20) {
            runtime->pointerMove({x, from - d});
            runtime->runFrames(1);
        }
        runtime->pointerUp({x, from - dy});
        runtime->runFrames(24);
    }

    static void everyFloorOpen(Economy& e) {
        for (int floor = 0; floor < 13; ++floor) {
            SaveArray::set(e.floorOpenFlgArray, floor, 1);
            SaveArray::set(e.souchiNumArray, floor, 100);
        }
        e.money = 1e30;
    }
};

TEST_F(AdPlacementTest, FactoryShopAndRecordsShowNoAdOverTheirTextsAndButtons) {
    for (const auto& shape : SHAPES) {
        SCOPED_TRACE(shape[0]);
        start(deviceOf(shape));
        main->economy.gameStartFlg = 1;
        main->economy.tutoFlg = 7;
        everyFloorOpen(main->economy);
        main->economy.culcAllMps();
        main->toGame();
        passGate();
        runtime->runFrames(2);
        expectAdsCoverNothing("factory");
        for (int step = 1; step <= 12; ++step) {
            dragUp(300);
            expectAdsCoverNothing("factory scrolled " + std::to_string(step));
        }
        tapObject(*scene().floorBtnArray[12]);
        runtime->runFrames(12);
        ASSERT_EQ(scene().floor_pop.stat, 1);
        expectAdsCoverNothing("factory floor popup");
        scene().closeFloorPop();

        main->toShop();
        passGate();
        runtime->runFrames(2);
        auto& shop = dynamic_cast<ShopScene&>(*main->currentScreen());
        expectAdsCoverNothing("shop");
        for (int step = 1; step <= 6; ++step) {
            dragUp(300);
            expectAdsCoverNothing("shop scrolled " + std::to_string(step));
        }
        shop.openMainItemPop(0, 1, 0);
        runtime->runFrames(12);
        expectAdsCoverNothing("shop main item popup");
        shop.closeMainItemPop();
        runtime->runFrames(12);
        shop.openItemPop(12, 0, 1, 0);
        runtime->runFrames(12);
        expectAdsCoverNothing("shop floor item popup");

        main->toData();
        passGate();
        runtime->runFrames(2);
        expectAdsCoverNothing("records");
        stop();
    }
}

}  // namespace
