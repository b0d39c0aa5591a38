/*
 * Pins how numbers become display text: rounding to whole or one decimal, thousands separators,
 * the exponent form for huge values, and unit suffixes. Each real is put through both whole and
 * oneDecimal, so the two share one set of rules.
 */
#include "common/NumberFormat.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct RealCase {
    double value;
    std::string_view whole;
    std::string_view oneDecimal;
};

TEST(NumberFormat, RoundsOnTheExactValueWithTiesGoingToTheLargerValue) {
    const RealCase cases[] = {
        {0, "0", "0.0"},
        {0.6, "1", "0.6"},
        {4, "4", "4.0"},
        {0.5, "1", "0.5"},
        {1.5, "2", "1.5"},
        {2.5, "3", "2.5"},
        {0.49999999999999994, "0", "0.5"},
        {17.25, "17", "17.3"},
        {19.8375, "20", "19.8"},
        {0.25, "0", "0.3"},
        {0.75, "1", "0.8"},
        // 0.15 is a little below 0.15 in binary, so it rounds down.
        {0.15, "0", "0.1"},
        {0.35, "0", "0.3"},
        {0.45, "0", "0.5"},
        {999.96, "1,000", "1,000.0"},
        {999.94, "1,000", "999.9"},
        {-0.5, "0", "-0.5"},
        {-1.5, "-1", "-1.5"},
        {-0.25, "0", "-0.2"},
        {-0.04, "0", "0.0"},
        {-1234.5, "-1,234", "-1,234.5"},
        {0.025, "0", "0.0"},
        {5e-324, "0", "0.0"},
        {1234567.5, "1,234,568", "1,234,567.5"},
        {4503599627370495.5, "4,503,599,627,370,496", "4,503,599,627,370,495.5"},
        {1152921504606846976.0, "1,152,921,504,606,846,976", "1,152,921,504,606,846,976.0"},
        {1e20, "100,000,000,000,000,000,000", "100,000,000,000,000,000,000.0"},
        {999999999999999868928.0, "999,999,999,999,999,868,928", "999,999,999,999,999,868,928.0"},
    };
    for (const RealCase& c : cases) {
        // Hexfloat shows the exact bits, as default output would print neighbouring values alike.
        SCOPED_TRACE(testing::Message() << std::hexfloat << c.value);
        EXPECT_EQ(NumberFormat::whole(c.value), c.whole);
        EXPECT_EQ(NumberFormat::oneDecimal(c.value), c.oneDecimal);
    }
}

// Separators are counted from the right end of each digit run, fractions included: the run 2345 in
// 1.2345e+21 becomes 2,345.
TEST(NumberFormat, FromTenToTheTwentyOneTheShortestExponentFormIsGrouped) {
    const RealCase cases[] = {
        {1e21, "1e+21", "1e+21"},
        {1.5e21, "1.5e+21", "1.5e+21"},
        {1.2345e21, "1.2,345e+21", "1.2,345e+21"},
        {1.234567e100, "1.234,567e+100", "1.234,567e+100"},
        {-2e22, "-2e+22", "-2e+22"},
        {std::numeric_limits<double>::max(), "1.7,976,931,348,623,157e+308",
         "1.7,976,931,348,623,157e+308"},
    };
    for (const RealCase& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(NumberFormat::whole(c.value), c.whole);
        EXPECT_EQ(NumberFormat::oneDecimal(c.value), c.oneDecimal);
    }
}

TEST(NumberFormat, IntegersAndTheSeparatorRuleOnWholeTexts) {
    EXPECT_EQ(NumberFormat::integer(0), "0");
    EXPECT_EQ(NumberFormat::integer(999), "999");
    EXPECT_EQ(NumberFormat::integer(1000), "1,000");
    EXPECT_EQ(NumberFormat::integer(-1234), "-1,234");
    // The lowest int32_t has no positive counterpart in 32 bits, so negating it there would
    // overflow.
    EXPECT_EQ(NumberFormat::integer(-2147483647 - 1), "-2,147,483,648");

    EXPECT_EQ(NumberFormat::group("1234567"), "1,234,567");
    EXPECT_EQ(NumberFormat::group("1234567.5"), "1,234,567.5");
    EXPECT_EQ(NumberFormat::group("+1234"), "+1,234");
    // Each run of digits is grouped on its own, so the 12 stays apart from the 1234.
    EXPECT_EQ(NumberFormat::group("12 1234"), "12 1,234");
    EXPECT_EQ(NumberFormat::group(""), "");
}

// Grains are rounded to whole numbers, with 1234.5 going up to 1,235, while the rate per second
// keeps one decimal.
TEST(NumberFormat, UnitsFollowTheGroupedNumberDirectly) {
    EXPECT_EQ(NumberFormat::grains(1234.5), "1,235粒");
    EXPECT_EQ(NumberFormat::perSecond(0.6), "0.6粒/秒");
    EXPECT_EQ(NumberFormat::devices(1200), "1,200枚");
    EXPECT_EQ(NumberFormat::times(12), "12回");
}

}  // namespace
