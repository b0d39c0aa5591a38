#include "common/MyUtil.hpp"

#include <cmath>

#include "app/IntMath.hpp"

double MyUtil::random() {
    // 53 random bits scaled into [0, 1): never 1, unlike generate_canonical on some libraries.
    return static_cast<double>(random_() >> 11) * 0x1p-53;
}

int32_t MyUtil::xGetRandom(int32_t lowest, int32_t highest) {
    double span = static_cast<double>(highest) - static_cast<double>(lowest) + 1;
    return IntMath::fromReal(std::floor(random() * span) + lowest);
}

void MyUtil::webOpen(std::string_view url) {
    try {
        browser_.open(url);
    } catch (...) {
        // Opening a link never disturbs the game.
    }
}
