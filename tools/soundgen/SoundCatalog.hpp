#pragma once
// Every sound of the game by asset name, and how each is made.

#include <functional>
#include <string>
#include <vector>

#include "WavFile.hpp"

namespace soundgen {

struct SoundRecipe {
    std::string name;
    bool track = false;  // a looping music track (stereo), else a one-shot effect (mono)
    std::function<WavData()> render;
};

const std::vector<SoundRecipe>& soundCatalog();

}  // namespace soundgen
