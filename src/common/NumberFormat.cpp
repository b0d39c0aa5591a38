#include "common/NumberFormat.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace {

constexpr double EXPONENT_FROM = 1e21;
// Enough for the exact expansion of any double: 309 integer and 1074 fraction digits.
constexpr size_t EXACT_BUFFER = 1500;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string exponentText(double value) {
    std::array<char, 32> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                std::chars_format::scientific);
    return std::string(buffer.data(), result.ptr);
}

// The exact decimal expansion of a non-negative finite double, with at least `places` + 1
// fraction digits: a double with binary exponent e has at most 53 − e fraction bits, and as
// many decimal fraction digits.
std::string exactText(double magnitude, int places) {
    int exponent = 0;
    std::frexp(magnitude, &exponent);
    int precision = std::max(places + 1, 53 - exponent);
    std::array<char, EXACT_BUFFER> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                std::chars_format::fixed, precision);
    return std::string(buffer.data(), result.ptr);
}

// Adds one unit in the last place of a text of digits and at most one point.
void incrementDigits(std::string& digits) {
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] == '.') continue;
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

bool allZero(std::string_view digits) {
    for (char c : digits) {
        if (isDigit(c) && c != '0') return false;
    }
    return true;
}

}  // namespace

std::string NumberFormat::roundedText(double value, int places) {
    if (!std::isfinite(value) || std::fabs(value) >= EXPONENT_FROM) return exponentText(value);
    bool negative = std::signbit(value);
    std::string exact = exactText(std::fabs(value), places);
    size_t point = exact.find('.');
    size_t keep = places > 0 ? point + 1 + static_cast<size_t>(places) : point;
    std::string_view dropped = std::string_view(exact).substr(point + 1 + places);
    std::string text = exact.substr(0, keep);
    // Ties go up: a positive half rounds away from zero, a negative half toward it.
    bool half = dropped[0] >= '5';
    bool aboveHalf = dropped[0] > '5' || (half && !allZero(dropped.substr(1)));
    if (negative ? aboveHalf : half) incrementDigits(text);
    if (negative && !allZero(text)) text.insert(text.begin(), '-');
    return text;
}

std::string NumberFormat::group(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 3);
    size_t runLeft = 0;  // digits still to come in the current run of digits
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        out += c;
        if (!isDigit(c)) {
            runLeft = 0;
            continue;
        }
        if (runLeft == 0) {
            size_t end = i;
            while (end < text.size() && isDigit(text[end])) ++end;
            runLeft = end - i;
        }
        --runLeft;
        if (runLeft > 0 && runLeft % 3 == 0) out += ',';
    }
    return out;
}
