#include "app/IntMath.hpp"

#include <cmath>

int32_t IntMath::fromReal(double value) {
    if (!std::isfinite(value)) return 0;
    // Whole part modulo 2^32, taken exactly: fmod of an integral double is exact.
    double whole = std::trunc(value);
    double low = std::fmod(whole, 4294967296.0);
    if (low < 0) low += 4294967296.0;
    return static_cast<int32_t>(static_cast<uint32_t>(low));
}
