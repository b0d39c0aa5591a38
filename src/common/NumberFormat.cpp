#include "common/NumberFormat.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "runtime/RealText.hpp"

namespace {

constexpr double EXPONENT_FROM = 1e21;
// Enough for the exact expansion of any double: 309 integer and 1074 fraction digits.
constexpr size_t EXACT_BUFFER = 1500;
// Room in front of the kept digits for a carry ("999.96" -> "1000.0") and a sign.
constexpr size_t HEADROOM = 2;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool allZero(std::string_view digits) {
    for (char c : digits) {
        if (isDigit(c) && c != '0') return false;
    }
    return true;
}

// A rounded, ungrouped number in a buffer of its own, on the stack.
class Rounded {
public:
    Rounded(double value, int places) {
        if (!std::isfinite(value) || std::fabs(value) >= EXPONENT_FROM) {
            auto r = rt::RealText::scientific(buf_.data(), buf_.data() + buf_.size(), value);
            begin_ = 0;
            end_ = static_cast<size_t>(r.ptr - buf_.data());
            return;
        }
        round(value, places);
    }
    std::string_view text() const { return {buf_.data() + begin_, end_ - begin_}; }

private:
    // The exact decimal expansion with at least `places` + 1 fraction digits (a double with
    // binary exponent e has at most 53 − e fraction bits, and as many decimal fraction digits),
    // cut to `places` digits; ties go up: a positive half rounds away from zero, a negative
    // half toward it.
    void round(double value, int places) {
        bool negative = std::signbit(value);
        double magnitude = std::fabs(value);
        int exponent = 0;
        std::frexp(magnitude, &exponent);
        int precision = std::max(places + 1, 53 - exponent);
        char* first = buf_.data() + HEADROOM;
        auto r = rt::RealText::fixed(first, buf_.data() + buf_.size(), magnitude, precision);
        std::string_view exact(first, static_cast<size_t>(r.ptr - first));
        size_t point = exact.find('.');
        size_t keep = places > 0 ? point + 1 + static_cast<size_t>(places) : point;
        std::string_view dropped = exact.substr(point + 1 + static_cast<size_t>(places));
        bool half = dropped[0] >= '5';
        bool aboveHalf = dropped[0] > '5' || (half && !allZero(dropped.substr(1)));
        begin_ = HEADROOM;
        end_ = HEADROOM + keep;
        if (negative ? aboveHalf : half) increment();
        if (negative && !allZero(text())) buf_[--begin_] = '-';
    }

    // Adds one unit in the last place of the kept digits.
    void increment() {
        for (size_t i = end_; i-- > begin_;) {
            if (buf_[i] == '.') continue;
            if (buf_[i] != '9') {
                ++buf_[i];
                return;
            }
            buf_[i] = '0';
        }
        buf_[--begin_] = '1';
    }

    std::array<char, EXACT_BUFFER + HEADROOM> buf_{};
    size_t begin_ = 0;
    size_t end_ = 0;
};

}  // namespace

void NumberFormat::appendRounded(std::string& out, double value, int places) {
    appendGrouped(out, Rounded(value, places).text());
}

void NumberFormat::appendInteger(std::string& out, int32_t value) {
    std::array<char, 16> buf{};
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    appendGrouped(out, std::string_view(buf.data(), static_cast<size_t>(r.ptr - buf.data())));
}

void NumberFormat::setGrains(std::string& out, double value) {
    out.clear();
    appendWhole(out, value);
    out += UNIT_TSUBU;
}

void NumberFormat::setPerSecond(std::string& out, double value) {
    out.clear();
    appendOneDecimal(out, value);
    out += UNIT_TSUBU_PER_SEC;
}

std::string NumberFormat::roundedText(double value, int places) {
    return std::string(Rounded(value, places).text());
}

std::string NumberFormat::group(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 3);
    appendGrouped(out, text);
    return out;
}

void NumberFormat::appendGrouped(std::string& out, std::string_view text) {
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
}
