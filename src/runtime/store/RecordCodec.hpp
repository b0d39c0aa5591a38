#pragma once
// The save file's bytes: one header line, then a JSON body holding the record's keys.
//
//   RTSTORE <version> <body length> <CRC-32 of the body, 8 hex digits>\n
//   {"key":value, ...}
//
// Integers are JSON integers; reals always carry a '.' or an exponent and are written in the
// shortest form that reads back to the same double. None, NaN, infinities and arrays past the
// size limits are written as null, which reads back as None. docs/save-file-format.md says more.

#include <cstddef>
#include <string>
#include <string_view>

#include "runtime/Store.hpp"

namespace rt {

class RecordCodec {
public:
    static constexpr int VERSION = 1;
    // A body larger than this is neither written nor read: the game's record is about 2 KB.
    static constexpr size_t MAX_BODY_BYTES = size_t{1} << 20;
    // The longest header line, its newline included.
    static constexpr size_t MAX_HEADER_BYTES = 64;
    static constexpr size_t MAX_FILE_BYTES = MAX_BODY_BYTES + MAX_HEADER_BYTES;

    // Replaces `out` with the body, reusing its capacity. Returns how many keys were left out
    // because they are not valid UTF-8 (JSON cannot hold them).
    static size_t encodeBody(const Record::Entries& entries, std::string& out);
    // Replaces `out` with the header line for `body`.
    static void encodeHeader(std::string_view body, std::string& out);

    struct Decoded {
        Record::Entries entries;
        // Why the bytes are not a good record; empty when they are.
        std::string error;
        bool ok() const { return error.empty(); }
    };
    static Decoded decode(std::string_view file);

private:
    static std::string checkHeader(std::string_view file, std::string_view& body);
};

}  // namespace rt
