#pragma once
// What the tap field asks of the screen that shows it (the factory screen).
#include <cstdint>

class CharaFieldHost {
public:
    virtual ~CharaFieldHost() = default;
    // The grains one tap on the bar makes, and the tap itself (grains, count, tutorial).
    virtual int32_t tapGrains() const = 0;
    virtual void mainTap() = 0;
    // The fever switch was pulled.
    virtual void startFeverTime() = 0;
    // Grains knocked off the wall this fever: `count` more; the total so far.
    virtual void addFeverTsubuCnt(int32_t count) = 0;
    virtual int32_t feverTsubuTotal() const = 0;
};
