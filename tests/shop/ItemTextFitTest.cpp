// Every item's description in the two item popups, bought (flavour and effect) and locked
// (the unlock line), laid out by the renderer's own text layout in the game's font: it fits
// its box on at most two lines, at a size still easy to read.

#include "../support/GameFontLayout.hpp"
#include "ShopFixture.hpp"

namespace {

constexpr int SMALLEST_SIZE = 18;

class ItemTextFit : public ShopTest {
protected:
    void expectReadable(std::string_view pop, const std::string& what) {
        auto& field = screenChild<rt::TextField>(std::string(pop) + ".info_text");
        rt::TextLayout layout;
        layout.update(field, fonts_.atlas());
        EXPECT_TRUE(layout.fits()) << what << ": " << field.text();
        EXPECT_LE(layout.lineCount(), 2u) << what << ": " << field.text();
        EXPECT_GE(layout.fontSize(), SMALLEST_SIZE) << what << ": " << field.text();
    }

    void shot(const std::string& name) {
        const char* dir = std::getenv("MORUNDA_SHOT_DIR");
        if (dir && *dir) {
            EXPECT_TRUE(runtime->screenshot(std::string(dir) + "/" + name + ".png"));
        }
    }

private:
    GameFontLayout fonts_;
};

TEST_F(ItemTextFit, EveryDescriptionFitsTwoLinesAtAReadableSize) {
    startShop([](Economy& e) {
        for (int floor = 0; floor < 13; ++floor) openFloor(e, floor, 1);
    });
    for (int bought : {1, 0}) {
        for (int floor = 0; floor < 13; ++floor) {
            for (int item = 0; item < 3; ++item) {
                shop().openItemPop(floor, item, bought, bought);
                // The longest floor name, kept as a picture when MORUNDA_SHOT_DIR names a folder.
                if (floor == 6 && item == 2)
                    shot("item-pop-longest-name-" + std::to_string(bought));
                expectReadable("item_pop",
                               "floor " + std::to_string(floor) + " item " + std::to_string(item));
                shop().closeItemPop();
            }
        }
        for (int item = 0; item < 4; ++item) {
            shop().openMainItemPop(item, bought, bought);
            expectReadable("mainItem_pop", "main item " + std::to_string(item));
            shop().closeMainItemPop();
        }
    }
}

}  // namespace
