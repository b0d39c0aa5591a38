#pragma once
// The one way numbers become text on every screen. Reals are rounded on their exact binary
// value (a tie goes to the larger value) to a whole number or to one decimal; from 10^21 on
// they are written as the shortest exponent form instead ("1.5e+21"). Then a "," goes after
// every digit followed by whole groups of three digits up to a non-digit or the end.

#include <cstdint>
#include <string>
#include <string_view>

class NumberFormat {
  public:
    static constexpr std::string_view UNIT_TSUBU = "粒";
    static constexpr std::string_view UNIT_TSUBU_PER_SEC = "粒/秒";
    static constexpr std::string_view UNIT_MAI = "枚";
    static constexpr std::string_view UNIT_KAI = "回";

    // Grouped forms.
    static std::string whole(double value) { return group(roundedText(value, 0)); }
    static std::string oneDecimal(double value) { return group(roundedText(value, 1)); }
    static std::string integer(int32_t value) { return group(std::to_string(value)); }

    // The grouped forms with their units, as the screens show them.
    static std::string grains(double value) { return whole(value) += UNIT_TSUBU; }
    static std::string perSecond(double value) { return oneDecimal(value) += UNIT_TSUBU_PER_SEC; }
    static std::string devices(int32_t value) { return integer(value) += UNIT_MAI; }
    static std::string times(int32_t value) { return integer(value) += UNIT_KAI; }

    // Ungrouped digits of a real rounded to `places` (0 or 1) fraction digits.
    static std::string roundedText(double value, int places);
    // The separator rule on a whole text.
    static std::string group(std::string_view text);
};
