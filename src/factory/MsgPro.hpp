#pragma once
// The news panel's headlines: eight a floor, in floor order. Of each floor's eight, the first
// three are plain headlines about the factory (their scale grows as the factory digs deeper),
// the other five are "【速報】" jokes about the floor's flavour.
#include <array>
#include <cstdint>
#include <string_view>

class MyUtil;

class MsgPro {
public:
    static constexpr int32_t FLOOR_MSG_NUM = 8;
    static constexpr int32_t FLOOR_NUM = 13;
    // Entries of a floor's group that carry the breaking-news tag: these and the rest.
    static constexpr int32_t PLAIN_MSG_NUM = 3;
    static constexpr std::string_view SOKUHO_TAG = "【速報】";

    static const std::array<std::string_view, FLOOR_MSG_NUM * FLOOR_NUM> FLOOR_MSG_ARRAY;

    // One of the floor's eight headlines, drawn uniformly; empty for a floor outside 0..12.
    static std::string_view getFloorNewsRandom(int32_t floorNo, MyUtil& util);
    // The floor's headline number `msgNo` (0..7); empty when either is out of range.
    static std::string_view getFloorNews(int32_t floorNo, int32_t msgNo);
};
