#pragma once
// What the fever's wall asks of the tap field it stands in.
#include <cstdint>

class FeverWallHost {
public:
    virtual ~FeverWallHost() = default;
    // The intro is over: the bar's chocolate animation rests while the wall is down.
    virtual void stopChocoAnime() = 0;
    // One frame's knocked grains, counted with one tap sound.
    virtual void addFeverTsubuNum(int32_t count) = 0;
    // The wall is back up and gone: the count leaves the field.
    virtual void delFeverTsubuNum() = 0;
};
