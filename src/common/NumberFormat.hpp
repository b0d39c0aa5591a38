#pragma once
// The one way numbers become text on every screen. Reals are rounded on their exact binary
// value (a tie goes to the larger value) to a whole number or to one decimal; from 10^21 on
// they are written as the shortest exponent form instead ("1.5e+21"). Then a "," goes after
// every digit followed by whole groups of three digits up to a non-digit or the end.
//
// The append forms write into the caller's string and allocate nothing once it has room, so a
// label refreshed every frame (the grains) costs no heap allocation.

#include <cstdint>
#include <string>
#include <string_view>

class NumberFormat {
public:
    static constexpr std::string_view UNIT_TSUBU = "粒";
    static constexpr std::string_view UNIT_TSUBU_PER_SEC = "粒/秒";
    static constexpr std::string_view UNIT_MAI = "枚";
    static constexpr std::string_view UNIT_KAI = "回";

    // Grouped forms, appended to `out`.
    static void appendWhole(std::string& out, double value) { appendRounded(out, value, 0); }
    static void appendOneDecimal(std::string& out, double value) { appendRounded(out, value, 1); }
    static void appendInteger(std::string& out, int32_t value);

    // Grouped forms.
    static std::string whole(double value) { return made(appendWhole, value); }
    static std::string oneDecimal(double value) { return made(appendOneDecimal, value); }
    static std::string integer(int32_t value) { return made(appendInteger, value); }

    // The grouped forms with their units, as the screens show them.
    static std::string grains(double value) { return whole(value) += UNIT_TSUBU; }
    static std::string perSecond(double value) { return oneDecimal(value) += UNIT_TSUBU_PER_SEC; }
    static std::string devices(int32_t value) { return integer(value) += UNIT_MAI; }
    static std::string times(int32_t value) { return integer(value) += UNIT_KAI; }
    // The same, replacing the contents of `out` and reusing its storage.
    static void setGrains(std::string& out, double value);
    static void setPerSecond(std::string& out, double value);

    // Ungrouped digits of a real rounded to `places` (0 or 1) fraction digits.
    static std::string roundedText(double value, int places);
    // The separator rule on a whole text.
    static std::string group(std::string_view text);
    static void appendGrouped(std::string& out, std::string_view text);

private:
    static void appendRounded(std::string& out, double value, int places);
    template <class Fn, class T>
    static std::string made(Fn fn, T value) {
        std::string out;
        fn(out, value);
        return out;
    }
};
