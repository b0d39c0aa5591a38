// Our real-to-text routines against the standard library's to_chars, character for character:
// the browser build writes saves and number labels with them, and they must read and look the
// same as the desktop's.

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "runtime/RealText.hpp"

namespace {

using Form = std::to_chars_result (*)(char*, char*, double);

// Runs one of our routines with ample room and fails the test if it reports an error. The text
// ends at the returned pointer, since to_chars-style functions write no closing nul.
std::string written(std::to_chars_result (*fn)(char*, char*, double), double value) {
    char buf[400];
    auto r = fn(buf, buf + sizeof buf, value);
    EXPECT_EQ(r.ec, std::errc{});
    return std::string(buf, r.ptr);
}

// The overload without a format picks the shorter of fixed and scientific notation, so 1e6 comes
// out as "1e+06" while 123456 stays "123456". Our routine has to make the same choice.
std::string stdShortest(double v) {
    char buf[400];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}
// With no precision given, this writes the fewest digits that read back as the same double: 123456
// gives "1.23456e+05".
std::string stdScientific(double v) {
    char buf[400];
    return std::string(buf,
                       std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific).ptr);
}
// The longest text asked for comes from the smallest subnormal, with 1126 decimals in the fixed
// test below, so 2000 characters leave room to spare; the 400 used above would not do.
std::string stdFixed(double v, int precision) {
    std::vector<char> buf(2000);
    auto r =
        std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed, precision);
    return std::string(buf.data(), r.ptr);
}
// The counterpart of stdFixed: the same room and precision, so that a difference in the text can
// only come from the digits or the sign.
std::string ownFixed(double v, int precision) {
    std::vector<char> buf(2000);
    auto r = rt::RealText::own::fixed(buf.data(), buf.data() + buf.size(), v, precision);
    EXPECT_EQ(r.ec, std::errc{});
    return std::string(buf.data(), r.ptr);
}

// Values where shortest-digit routines go wrong: powers of two (their lower neighbour is
// closer than the upper), powers of ten and their neighbours, the ends of the range,
// subnormals, values that are short in decimal, and the grains the game shows.
std::vector<double> hardValues() {
    // 9007199254740993 is 2^53 + 1, which no double holds, so the literal is rounded to
    // 9007199254740992. The two values near 2.225e-308 are the smallest normal double and the
    // largest subnormal.
    std::vector<double> v = {0.0,
                             -0.0,
                             1.0,
                             -1.0,
                             0.1,
                             0.2,
                             0.3,
                             1.0 / 3,
                             2.0 / 3,
                             123456.0,
                             1e6,
                             1e-4,
                             1e-5,
                             1e21,
                             1e22,
                             1e23,
                             9007199254740993.0,
                             5e-324,
                             1e-310,
                             2.2250738585072014e-308,
                             2.2250738585072009e-308,
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN(),
                             -std::numeric_limits<double>::quiet_NaN(),
                             1.15 * 1.15 * 1.15,
                             99.95,
                             0.05,
                             1.5e300};
    // From the smallest subnormal, 2^-1074, to the largest power of two a double holds; ldexp
    // gives each one exactly.
    for (int e = -1074; e <= 1023; ++e) {
        double p = std::ldexp(1.0, e);
        v.insert(v.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, INFINITY)});
    }
    // 1e-323 is the lowest power of ten that does not round to zero. At the top, 5e308 and 9.5e308
    // overflow to infinity, which the fixed test skips.
    for (int e = -323; e <= 308; ++e) {
        double p = std::pow(10.0, e);
        v.insert(v.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, INFINITY), 5 * p, 9.5 * p});
    }
    return v;
}

// Random bit patterns (every exponent alike), random short decimals, random integers.
std::vector<double> randomValues(size_t n) {
    // A fixed seed repeats the same values on each run with the same library, so a failure can be
    // reproduced.
    std::mt19937_64 rng(2027);
    std::vector<double> v;
    // The exponents reach past both ends of the double range, so some decimals become zero or
    // infinity when read.
    std::uniform_int_distribution<int> digits(1, 17), exp10(-330, 310);
    // A pass adds up to three values, so the result may hold up to two more than n.
    while (v.size() < n) {
        double bits = std::bit_cast<double>(rng());
        if (std::isfinite(bits)) v.push_back(bits);
        std::string text = std::to_string(rng() % 100000000000000000ULL);
        // Keeps the leading digits: 12345678901234567 cut to 3 digits with exponent -5 reads as
        // 123e-5, which is 0.00123.
        text.resize(static_cast<size_t>(digits(rng)));
        v.push_back(std::strtod((text + "e" + std::to_string(exp10(rng))).c_str(), nullptr));
        // The shift of 0 to 63 bits spreads the integers over all sizes; those above 2^53 may be
        // rounded by the cast.
        v.push_back(static_cast<double>(rng() >> (rng() % 64)));
    }
    return v;
}

TEST(RealText, ShortestAndScientificMatchToChars) {
    std::vector<double> values = hardValues();
    for (double r : randomValues(60000)) values.push_back(r);
    for (double v : values) {
        // Negating flips the sign of zero and NaN too, so their signs have to match as well.
        for (double signedValue : {v, -v}) {
            // Stops at the first mismatch and shows the value in hex, which gives its bits without
            // relying on decimal output.
            ASSERT_EQ(written(rt::RealText::own::shortest, signedValue), stdShortest(signedValue))
                << std::hexfloat << signedValue;
            ASSERT_EQ(written(rt::RealText::own::scientific, signedValue),
                      stdScientific(signedValue))
                << std::hexfloat << signedValue;
        }
    }
}

TEST(RealText, FixedMatchesToCharsAtEveryPrecisionTheNumberLabelsUse) {
    std::vector<double> values = hardValues();
    for (double r : randomValues(3000)) values.push_back(r);
    for (double v : values) {
        if (!std::isfinite(v) || std::fabs(v) >= 1e21) continue;
        int exponent = 0;
        // frexp gives |v| = m * 2^exponent with m in [0.5, 1), so the lowest of the 53 bits is
        // worth 2^(exponent - 53), and 53 - exponent decimals write the value in full. For 0.1 the
        // exponent is -3 and the precision 56. For large values the difference may be negative,
        // hence the floor of 2.
        std::frexp(v, &exponent);
        for (int precision : {0, 1, 2, 6, 17, std::max(2, 53 - exponent)})
            ASSERT_EQ(ownFixed(v, precision), stdFixed(v, precision))
                << std::hexfloat << v << " precision " << precision;
    }
}

// A range one character short of the text is refused, one of exactly its length is filled.
TEST(RealText, RangesTooShortAreRefusedAndExactOnesFilled) {
    struct Case {
        const char* name;
        // A std::function, so that the fixed case can bind its precision and all three routines
        // are called alike.
        std::function<std::to_chars_result(char*, char*)> own;
        std::string expected;
    };
    // Has a sign, several whole digits and a fraction: "-1234.5678", "-1.2345678e+03" and, with
    // six decimals, "-1234.567800".
    const double v = -1234.5678;
    std::vector<Case> cases = {
        {"shortest", [&](char* f, char* l) { return rt::RealText::own::shortest(f, l, v); },
         stdShortest(v)},
        {"scientific", [&](char* f, char* l) { return rt::RealText::own::scientific(f, l, v); },
         stdScientific(v)},
        {"fixed", [&](char* f, char* l) { return rt::RealText::own::fixed(f, l, v, 6); },
         stdFixed(v, 6)},
        {"infinity", [&](char* f, char* l) { return rt::RealText::own::shortest(f, l, -INFINITY); },
         "-inf"},
    };
    for (const Case& c : cases) {
        // The filler shows up in the comparison if a routine reports success but leaves a
        // character unwritten.
        std::string buf(c.expected.size(), '#');
        auto exact = c.own(buf.data(), buf.data() + buf.size());
        EXPECT_EQ(exact.ec, std::errc{}) << c.name;
        EXPECT_EQ(buf, c.expected) << c.name;
        EXPECT_EQ(exact.ptr, buf.data() + buf.size()) << c.name;
        // On failure the error and the end pointer are checked, but not the buffer, whose contents
        // to_chars leaves unspecified.
        auto shortBy1 = c.own(buf.data(), buf.data() + buf.size() - 1);
        EXPECT_EQ(shortBy1.ec, std::errc::value_too_large) << c.name;
        EXPECT_EQ(shortBy1.ptr, buf.data() + buf.size() - 1) << c.name;
    }
}

}  // namespace
