#pragma once
// The factory screen: for now the shared bars, covers and idle popup place.
#include "app/BareScreen.hpp"

class GameScene : public BareScreen {
public:
    GameScene(int32_t sceneNo, Main& parentMC)
        : BareScreen(sceneNo, parentMC, Target::Game, "GameScene") {}

protected:
    // The factory screen updates only once the game has started (the tutorial starts it).
    bool updatesFromStart() const override;
};
