#pragma once
// Helpers of the store tests: a temporary folder, whole-file reads and writes, save files made
// from a hand-written body.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "GameSizedRecord.hpp"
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

}  // namespace store_test
