#pragma once
// Helpers of the store tests: a temporary folder, whole-file reads and writes, save files made
// from a hand-written body, and a record shaped like the game's.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "runtime/Store.hpp"
#include "runtime/store/RecordCodec.hpp"

namespace store_test {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = ::testing::TempDir() + "store-XXXXXX";
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A complete save file around `body`, header and checksum right.
inline std::string fileWithBody(const std::string& body) {
    std::string header;
    rt::RecordCodec::encodeHeader(body, header);
    return header + body;
}

inline rt::Value intArray(size_t n, int32_t fill) {
    return rt::Value::makeArray(n, rt::Value(fill));
}

// About 30 keys as the game keeps them: reals, counts, four arrays of 13, two of 13 rows of 3.
// Every value is derived from `seed`, so two records of different seeds differ everywhere.
inline void fillGameSized(rt::Record& record, int32_t seed) {
    const char* reals[] = {"money",           "totalMakeMoney", "moneyMax",     "tapMakeMoney",
                           "lastTime",        "feverTotalMoney", "feverMoneyMax", "lastFeverTime",
                           "lastSnsTime"};
    const char* ints[] = {"initFlg",     "tapCount",  "feverTimeNum", "feverInfoFlg",
                          "gameStartFlg", "tutoFlg",   "soundNg",      "lastAppData",
                          "pushFirst",   "pushYes",   "pushComp",     "install",
                          "reviewFlg",   "feverTsubuCntKiroku", "newsOpenFlg"};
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
