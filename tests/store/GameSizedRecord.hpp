#pragma once
// A record shaped like the game's, for the store's tests and benchmarks.

#include <cstddef>
#include <cstdint>

#include "runtime/Store.hpp"

namespace store_test {

inline rt::Value intArray(size_t n, int32_t fill) {
    return rt::Value::makeArray(n, rt::Value(fill));
}

// About 30 keys as the game keeps them: reals, counts, four arrays of 13, two of 13 rows of 3.
// Every value is derived from `seed`, so two records of different seeds differ everywhere.
inline void fillGameSized(rt::Record& record, int32_t seed) {
    const char* reals[] = {"money",         "totalMakeMoney", "moneyMax",
                           "tapMakeMoney",  "lastTime",       "feverTotalMoney",
                           "feverMoneyMax", "lastFeverTime",  "lastSnsTime"};
    const char* ints[] = {
        "initFlg",  "tapCount", "feverTimeNum", "feverInfoFlg",        "gameStartFlg",
        "tutoFlg",  "soundNg",  "lastAppData",  "pushFirst",           "pushYes",
        "pushComp", "install",  "reviewFlg",    "feverTsubuCntKiroku", "newsOpenFlg"};
    const char* rows[] = {"floorOpenFlgArray", "souchiNumArray", "mainItemBuyFlgArray",
                          "mainItemCheckFlgArray"};
    const char* grids[] = {"floorItemBuyFlgArray", "floorItemCheckFlgArray"};
    double base = 1234567.891 + seed;
    for (const char* key : reals) record.set(key, rt::Value(base *= 1.37));
    for (const char* key : ints) record.set(key, rt::Value(seed));
    for (const char* key : rows) record.set(key, intArray(13, seed));
    for (const char* key : grids) record.set(key, rt::Value::makeArray(13, intArray(3, seed)));
}

}  // namespace store_test
