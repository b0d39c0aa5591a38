#include "runtime/RealText.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

// libstdc++ 12 has the floating to_chars; libc++ 14 (Emscripten's) does not.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define RT_LIBRARY_FLOAT_TO_CHARS 1
#endif

namespace rt::RealText {

namespace {

constexpr int MAX_DIGITS = 17;  // every double reads back from 17 significant digits

// Significant digits d1 d2 ... dn of a positive finite value, meaning d1.d2...dn x 10^exponent.
struct Digits {
    char digit[MAX_DIGITS + 1] = {};
    int count = 0;
    int exponent = 0;
};

// The value of `d` read back as a double (strtod rounds correctly, as the reader does).
double readBack(const Digits& d) {
    char text[MAX_DIGITS + 16];
    int n = std::snprintf(text, sizeof text, "%.*se%d", d.count, d.digit, d.exponent - d.count + 1);
    return n > 0 ? std::strtod(text, nullptr) : 0.0;
}

// The digits of `value` correctly rounded to `count` significant digits (ties to even: the
// C library's %e works on the exact binary value).
Digits rounded(double value, int count) {
    char text[MAX_DIGITS + 16];
    std::snprintf(text, sizeof text, "%.*e", count - 1, value);
    Digits d;
    const char* p = text;
    for (; *p && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') d.digit[d.count++] = *p;
    }
    d.exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    return d;
}

// The neighbour of `d` one unit in its last place up or down, with the same digit count.
Digits stepped(Digits d, bool up) {
    int i = d.count - 1;
    if (up) {
        while (i >= 0 && d.digit[i] == '9') d.digit[i--] = '0';
        if (i < 0) {  // 99 -> 100: one more power of ten, same number of digits
            d.digit[0] = '1';
            ++d.exponent;
        } else {
            ++d.digit[i];
        }
        return d;
    }
    while (i >= 0 && d.digit[i] == '0') d.digit[i--] = '9';
    if (i == 0 && d.digit[0] == '1') {  // 1.00e5 -> 9.99e4: one power of ten less
        d.digit[0] = '9';
        --d.exponent;
    } else {
        --d.digit[i];
    }
    return d;
}

// The `count`-digit decimal nearest to `value` that reads back as `value`, if there is one.
// Only the two neighbours of the value can: the rounding interval holds the value, so any
// other decimal of that length lies beyond a neighbour on the same side.
bool fits(double value, int count, Digits& out) {
    Digits nearest = rounded(value, count);
    double back = readBack(nearest);
    if (back == value) {
        out = nearest;
        return true;
    }
    Digits other = stepped(nearest, back < value);
    if (readBack(other) != value) return false;
    out = other;
    return true;
}

// The fewest digits that read back as `value`: a length that fits makes every longer one fit,
// so a binary search finds it.
Digits shortestDigits(double value) {
    Digits best;
    int low = 1, high = MAX_DIGITS;
    fits(value, high, best);
    while (low < high) {
        int mid = (low + high) / 2;
        Digits d;
        if (fits(value, mid, d)) {
            best = d;
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    // Trailing zeros of a wider search result are not digits of the shortest form.
    while (best.count > 1 && best.digit[best.count - 1] == '0') --best.count;
    return best;
}

std::to_chars_result put(char* first, char* last, std::string_view text) {
    if (static_cast<size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc{}};
}

// "inf", "-inf", "nan", "-nan" and zeros, as to_chars writes them; false for other values.
bool special(double value, char* first, char* last, std::to_chars_result& result, bool zeroAsE) {
    bool negative = std::signbit(value);
    if (std::isnan(value)) {
        result = put(first, last, negative ? "-nan" : "nan");
        return true;
    }
    if (std::isinf(value)) {
        result = put(first, last, negative ? "-inf" : "inf");
        return true;
    }
    if (value == 0) {
        std::string_view zero = zeroAsE ? "0e+00" : "0";
        if (negative) zero = zeroAsE ? "-0e+00" : "-0";
        result = put(first, last, zero);
        return true;
    }
    return false;
}

// d1.d2...dne+XX
int writeScientific(char* out, bool negative, const Digits& d) {
    int n = 0;
    if (negative) out[n++] = '-';
    out[n++] = d.digit[0];
    if (d.count > 1) {
        out[n++] = '.';
        for (int i = 1; i < d.count; ++i) out[n++] = d.digit[i];
    }
    n += std::snprintf(out + n, 8, "e%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
    return n;
}

// A whole number in full: its exact digits are as short as any others and nearer.
int writePlainFixed(char* out, bool negative, const Digits& d, double magnitude) {
    int n = 0;
    if (negative) out[n++] = '-';
    if (d.exponent < 0) {
        out[n++] = '0';
        out[n++] = '.';
        for (int i = 0; i < -d.exponent - 1; ++i) out[n++] = '0';
        for (int i = 0; i < d.count; ++i) out[n++] = d.digit[i];
        return n;
    }
    if (d.exponent >= d.count - 1) return n + std::snprintf(out + n, 320, "%.0f", magnitude);
    for (int i = 0; i < d.count; ++i) {
        if (i == d.exponent + 1) out[n++] = '.';
        out[n++] = d.digit[i];
    }
    return n;
}

}  // namespace

namespace own {

std::to_chars_result scientific(char* first, char* last, double value) {
    std::to_chars_result result;
    if (special(value, first, last, result, true)) return result;
    char text[MAX_DIGITS + 16];
    int n = writeScientific(text, std::signbit(value), shortestDigits(std::fabs(value)));
    return put(first, last, {text, static_cast<size_t>(n)});
}

// Fixed or scientific, whichever is shorter; fixed when they are as long.
std::to_chars_result shortest(char* first, char* last, double value) {
    std::to_chars_result result;
    if (special(value, first, last, result, false)) return result;
    bool negative = std::signbit(value);
    Digits d = shortestDigits(std::fabs(value));
    // The longest fixed form: 309 digits before the point, or 324 after it.
    char fixedText[340];
    char sciText[MAX_DIGITS + 16];
    int sciLength = writeScientific(sciText, negative, d);
    int fixedLength = writePlainFixed(fixedText, negative, d, std::fabs(value));
    if (sciLength < fixedLength) return put(first, last, {sciText, static_cast<size_t>(sciLength)});
    return put(first, last, {fixedText, static_cast<size_t>(fixedLength)});
}

std::to_chars_result fixed(char* first, char* last, double value, int precision) {
    std::to_chars_result result;
    if (!std::isfinite(value) && special(value, first, last, result, false)) return result;
    size_t room = static_cast<size_t>(last - first);
    // The C library's %f is exact on the binary value, as to_chars is.
    int n = std::snprintf(first, room, "%.*f", precision, value);
    if (n < 0 || static_cast<size_t>(n) > room) return {last, std::errc::value_too_large};
    if (static_cast<size_t>(n) < room) return {first + n, std::errc{}};
    // The text fills the range exactly, leaving snprintf no room for its NUL.
    std::string text(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%.*f", precision, value);
    return put(first, last, {text.data(), static_cast<size_t>(n)});
}

}  // namespace own

#ifdef RT_LIBRARY_FLOAT_TO_CHARS
std::to_chars_result shortest(char* first, char* last, double value) {
    return std::to_chars(first, last, value);
}
std::to_chars_result scientific(char* first, char* last, double value) {
    return std::to_chars(first, last, value, std::chars_format::scientific);
}
std::to_chars_result fixed(char* first, char* last, double value, int precision) {
    return std::to_chars(first, last, value, std::chars_format::fixed, precision);
}
#else
std::to_chars_result shortest(char* first, char* last, double value) {
    return own::shortest(first, last, value);
}
std::to_chars_result scientific(char* first, char* last, double value) {
    return own::scientific(first, last, value);
}
std::to_chars_result fixed(char* first, char* last, double value, int precision) {
    return own::fixed(first, last, value, precision);
}
#endif

}  // namespace rt::RealText
