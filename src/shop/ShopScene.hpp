#pragma once
// The shop screen: for now the shared bars, covers and idle popup place.
#include "app/BareScreen.hpp"

class ShopScene : public BareScreen {
public:
    ShopScene(int32_t sceneNo, Main& parentMC)
        : BareScreen(sceneNo, parentMC, Target::Shop, "ShopScene") {}
};
