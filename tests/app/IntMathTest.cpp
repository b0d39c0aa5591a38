/*
 * Pins conversion from double to int32_t and wrapping addition, both modulo two to the 32.
 */
#include "app/IntMath.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// 4294967297.5 loses its fraction, then 4294967296, leaving 1. NaN and the infinities become 0.
TEST(IntMath, RealsTruncateTowardZeroAndWrapModuloTwoToThe32) {
    struct Case {
        double real;
        int32_t stored;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {0.5, 0},
        {1.9, 1},
        {-1.9, -1},
        {-0.0, 0},
        {2147483647.0, 2147483647},
        {2147483648.0, -2147483648},
        {4294967295.0, -1},
        {4294967297.5, 1},
        {-2147483649.0, 2147483647},
        {1e20, 1661992960},
        {std::nan(""), 0},
        {inf, 0},
        {-inf, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.real);
        EXPECT_EQ(IntMath::fromReal(c.real), c.stored);
    }
}

TEST(IntMath, AdditionWrapsWithoutOverflow) {
    EXPECT_EQ(IntMath::inc(2147483647), -2147483648);
    // The lowest int32_t is written as a difference because 2147483648 does not fit an int.
    EXPECT_EQ(IntMath::add(-2147483647 - 1, -1), 2147483647);
    EXPECT_EQ(IntMath::add(5, -7), -2);
}

}  // namespace
