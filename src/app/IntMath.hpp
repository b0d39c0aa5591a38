#pragma once
// 32-bit counts of the game. Storing a real into one truncates toward zero and keeps the low
// 32 bits (NaN and the infinities give 0), and additions wrap; everything goes through
// unsigned arithmetic so that no signed overflow ever happens.

#include <cstdint>

class IntMath {
public:
    // The real stored into a 32-bit count.
    static int32_t fromReal(double value);
    static int32_t add(int32_t a, int32_t b) {
        return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
    }
    static int32_t inc(int32_t a) { return add(a, 1); }
};
