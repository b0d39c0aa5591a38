#pragma once
// The records screen: for now the shared bars, covers and idle popup place.
#include "app/BareScreen.hpp"

class DataScene : public BareScreen {
public:
    DataScene(int32_t sceneNo, Main& parentMC)
        : BareScreen(sceneNo, parentMC, Target::Data, "DataScene") {}
};
