#pragma once
// Builds a record's entries from the events of a JSON reader, trusting nothing: the body must
// be one object; a value that is not a number or an array of such (strings, booleans, nested
// objects, null), an integer outside 32 bits, an array nested past MAX_ARRAY_DEPTH or longer
// than MAX_ARRAY_LENGTH becomes None. An array that grows too long is dropped as it is read, so
// memory stays bounded by the file's size.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "runtime/Store.hpp"

namespace rt {

class BodyReader {
public:
    // The reader's callbacks; false stops it.
    bool null() { return put(Value()); }
    bool boolean(bool) { return put(Value()); }
    bool number_integer(int64_t value);
    bool number_unsigned(uint64_t value);
    bool number_float(double value, const std::string& text);
    bool string(std::string&) { return put(Value()); }
    template <class Binary>
    bool binary(Binary&) {
        return put(Value());
    }
    bool start_object(size_t);
    bool key(std::string& key);
    bool end_object();
    bool start_array(size_t);
    bool end_array();
    bool parse_error(size_t position, const std::string& token, const std::exception& error);

    // Empty when the body was a complete object.
    std::string error() const;
    Record::Entries takeEntries() { return std::move(entries_); }

private:
    struct Frame {
        ArrayRef array;
        bool tooLong = false;
    };

    bool put(Value value);
    // Inside a value that is thrown away as a whole (a nested object, a too deep array).
    bool skipping() const { return skipDepth_ > 0; }
    bool leaveSkipped();

    Record::Entries entries_;
    std::string key_;
    std::vector<Frame> frames_;
    int skipDepth_ = 0;
    bool started_ = false;
    bool finished_ = false;
    std::string error_;
};

}  // namespace rt
