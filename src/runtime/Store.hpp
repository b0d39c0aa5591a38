#pragma once
// The persistent store: named records mapping keys to values, written to disk by an explicit
// flush.
//
// A value is a 64-bit real, a 32-bit integer, or an array of values (arrays nest). Arrays are
// shared by handle: an array the game holds is the very array in the record, so a change to
// one of its elements is in the record at once and goes to disk with the next flush of any
// key. A value that the file held but that cannot be used (a string, NaN, an infinity, an
// unknown type, an array past the size limits) loads as None, and callers treat it as missing.
//
// Records are used from the game thread only; a store does its disk work on its own thread.

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rt {

class Value;
using Array = std::vector<Value>;
using ArrayRef = std::shared_ptr<Array>;

// Arrays nested deeper than this, or longer than this, are not kept: a flush writes them as
// None and a load reads them as None. The game nests two deep and holds 13 elements.
inline constexpr int MAX_ARRAY_DEPTH = 8;
inline constexpr size_t MAX_ARRAY_LENGTH = 65536;

class Value {
public:
    enum class Type : uint8_t { None, Real, Int, Array };

    Value() = default;
    Value(double real) : v_(real) {}
    Value(int32_t integer) : v_(integer) {}
    // A null handle makes None, so an array value always has an array. (Built in the member
    // initialiser: assigning into the variant afterwards sets off GCC 12's
    // -Wmaybe-uninitialized under the sanitizers.)
    Value(ArrayRef array) : v_(fromArray(std::move(array))) {}

    Type type() const { return static_cast<Type>(v_.index()); }
    bool isNone() const { return type() == Type::None; }

    // A finite real or an integer, as a double; nothing otherwise.
    std::optional<double> number() const;
    // The stored real or integer as it is, no checks; only for a value of that very type.
    double rawReal() const { return std::get<double>(v_); }
    int32_t rawInt() const { return std::get<int32_t>(v_); }
    // The array's handle, or null when this is not an array.
    const ArrayRef& array() const;

    // Makes a new array of `n` copies of `fill`; an array fill is copied deeply, so every
    // element is an array of its own.
    static Value makeArray(size_t n, Value fill = Value(int32_t{0}));

    // A copy that shares no array with this one. Arrays past MAX_ARRAY_DEPTH (a handle that
    // contains itself, say) become None.
    Value deepCopy() const;

    // Same type and same contents, arrays compared element by element (not by handle).
    // Reals compare as doubles: -0.0 equals 0.0, NaN equals nothing.
    bool operator==(const Value& other) const;

private:
    Value deepCopy(int depth) const;
    bool equals(const Value& other, int depth) const;

    using Storage = std::variant<std::monostate, double, int32_t, ArrayRef>;
    static Storage fromArray(ArrayRef array) {
        if (!array) return Storage();
        return Storage(std::in_place_index<3>, std::move(array));
    }

    Storage v_;
};

class Store;

// How long an ending program waits for its last save before it gives up on it.
inline constexpr std::chrono::seconds LAST_SAVE_BOUND{10};

class Record {
public:
    using Entries = std::map<std::string, Value, std::less<>>;

    Record(Store& owner, std::string name) : owner_(owner), name_(std::move(name)) {}
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

    const std::string& name() const { return name_; }

    // Null when the key was never written.
    const Value* get(std::string_view key) const;
    bool has(std::string_view key) const { return get(key) != nullptr; }
    void set(std::string_view key, Value value);
    void erase(std::string_view key);
    const Entries& entries() const { return entries_; }

    // Writes the whole record: serialised now, on the calling thread; put on disk in the
    // background. Costs the caller far less than a millisecond.
    void flush();
    // While held, flushes are only noted; releasing the last hold makes one flush if any was
    // asked for. A record that must reach the disk whole (a new game's first record, written
    // over several steps) is held until it is; a hold never released writes nothing.
    void holdFlushes() { ++holds_; }
    void releaseFlushes();
    // For a caller that will not use what was loaded and is about to write something else in
    // its place: the files it was loaded from are kept aside, as damaged files are, so that
    // nothing saved is lost. True when something was kept; a record that was not loaded from
    // any file (a new install, a store without files) has nothing to keep.
    bool keepAside();

private:
    Store& owner_;
    std::string name_;
    Entries entries_;
    int holds_ = 0;
    bool flushHeld_ = false;
};

class Store {
public:
    virtual ~Store() = default;
    // The record of that name, loaded on first use; the same object for the whole run.
    virtual Record& open(const std::string& name) = 0;
    // Blocks until everything flushed so far is on disk (exit, tests).
    virtual void waitIdle() = 0;
    // The same within a bound: false when the disk has not finished by then (a store that
    // cannot hang needs no bound).
    virtual bool waitIdleFor(std::chrono::milliseconds) {
        waitIdle();
        return true;
    }

protected:
    friend class Record;
    virtual void flushRecord(const Record& record) = 0;
    virtual bool keepAsideRecord(const Record&) { return false; }
};

}  // namespace rt
