#include "factory/GameScene.hpp"

#include "app/Main.hpp"

bool GameScene::updatesFromStart() const {
    return parentMC.economy.gameStartFlg == 1;
}
