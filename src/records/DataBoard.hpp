#pragma once
// The statistics board of the records screen: seven texts, each a total or count of the
// player's game with its unit, grouped in thousands. The screen rewrites them every update.
// The board drives a clip placed in the screen's design and finds its texts there by name;
// the clip must outlive this object.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/Economy.hpp"
#include "runtime/Clip.hpp"
#include "runtime/TextField.hpp"

class DataBoard {
public:
    static constexpr size_t ROW_NUM = 7;
    // The texts from the top row down, named after the value each shows.
    static constexpr std::array<std::string_view, ROW_NUM> TEXT_NAMES = {
        "totalMakeMoney_text", "moneyMax_text",        "tapCount_text",     "tapMakeMoney_text",
        "feverTimeNum_text",   "feverTotalMoney_text", "feverMoneyMax_text"};

    // Throws std::runtime_error naming a missing text.
    explicit DataBoard(rt::Clip& mc);

    void reload(const Economy& economy);

    const rt::TextField& text(size_t row) const { return *texts_[row]; }

    rt::Clip& mc;

private:
    void setGrains(size_t row, double value);
    void setTimes(size_t row, int32_t value);

    std::array<rt::TextField*, ROW_NUM> texts_{};
    // Reused every update, so rewriting the board allocates nothing.
    std::string scratch_;
};
