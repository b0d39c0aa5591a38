/*
 * Turns a reader's event stream into a flat map of entries, with put() as the single point where a
 * finished value lands: in the innermost open array, or under the last key when none is open. Open
 * arrays wait on a stack until their end event, while a skip depth swallows unwanted nested values
 * whole.
 */
#include "runtime/store/BodyReader.hpp"

#include <limits>

namespace rt {

namespace {

constexpr int64_t INT32_LOW = std::numeric_limits<int32_t>::min();
constexpr int64_t INT32_HIGH = std::numeric_limits<int32_t>::max();

}  // namespace

// Integers past 32 bits are not the game's counts; wrapping or clamping them would invent a
// value, so they read as None.
bool BodyReader::number_integer(int64_t value) {
    if (value < INT32_LOW || value > INT32_HIGH) return put(Value());
    return put(Value(static_cast<int32_t>(value)));
}

bool BodyReader::number_unsigned(uint64_t value) {
    if (value > static_cast<uint64_t>(INT32_HIGH)) return put(Value());
    return put(Value(static_cast<int32_t>(value)));
}

// The reader hands integers too long for 64 bits over as reals; they are integers all the same.
bool BodyReader::number_float(double value, const std::string& text) {
    // The source text decides: 1e3 stays a real, while a 25-digit integer has neither point nor
    // exponent and becomes None.
    if (text.find_first_of(".eE") == std::string::npos) return put(Value());
    return put(Value(value));
}

bool BodyReader::start_object(size_t) {
    if (skipping()) {
        ++skipDepth_;
        return true;
    }
    if (!started_) {
        started_ = true;
        return true;
    }
    // The opening bracket counts as depth 1, so {"a":{"b":[1]}} goes 1, 2, 1, 0, and on 0 a single
    // None is stored under a.
    skipDepth_ = 1;
    return true;
}

bool BodyReader::key(std::string& key) {
    // Keys of skipped objects never reach here: only the record's own keys do.
    if (!skipping()) key_ = std::move(key);
    return true;
}

bool BodyReader::end_object() {
    if (skipping()) return leaveSkipped();
    finished_ = true;
    return true;
}

bool BodyReader::start_array(size_t) {
    if (skipping()) {
        ++skipDepth_;
        return true;
    }
    if (!started_) return put(Value());
    if (frames_.size() >= static_cast<size_t>(MAX_ARRAY_DEPTH)) {
        skipDepth_ = 1;
        return true;
    }
    frames_.push_back(Frame{std::make_shared<Array>(), false});
    return true;
}

bool BodyReader::end_array() {
    if (skipping()) return leaveSkipped();
    // The frame is popped before put(), so the finished array lands in its parent rather than in
    // itself.
    Frame frame = std::move(frames_.back());
    frames_.pop_back();
    return put(frame.tooLong ? Value() : Value(std::move(frame.array)));
}

bool BodyReader::leaveSkipped() {
    --skipDepth_;
    return skipping() ? true : put(Value());
}

bool BodyReader::put(Value value) {
    if (skipping()) return true;
    if (!started_) {
        error_ = "the body is not an object";
        return false;
    }
    if (frames_.empty()) {
        // When a key is repeated, the last value wins.
        entries_.insert_or_assign(key_, std::move(value));
        return true;
    }
    Frame& frame = frames_.back();
    if (frame.tooLong) return true;
    // Exactly MAX_ARRAY_LENGTH elements are kept; one more drops the whole array, and its later
    // elements are ignored.
    if (frame.array->size() >= MAX_ARRAY_LENGTH) {
        frame.tooLong = true;
        frame.array.reset();
        return true;
    }
    frame.array->push_back(std::move(value));
    return true;
}

bool BodyReader::parse_error(size_t, const std::string&, const std::exception& error) {
    error_ = std::string("the body is not valid: ") + error.what();
    return false;
}

// A stored message comes first; without one, a body whose outer object never closed is still an
// error.
std::string BodyReader::error() const {
    if (!error_.empty()) return error_;
    if (!finished_) return "the body is not an object";
    return "";
}

}  // namespace rt
