#pragma once
// The persistent store: named records mapping keys to values, written to disk by an explicit
// flush.
//
// A value is a 64-bit real, a 32-bit integer, or an array of values (arrays nest). Arrays are
// shared by handle: an array the game holds is the very array in the record, so a change to
// one of its elements is in the record at once and goes to disk with the next flush of any
// key. A value that the file held but that cannot be used (a string, NaN, an infinity, an
// unknown type, an array past the size limits) loads as None, and callers treat it as missing.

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

class Value {
public:
    enum class Type : uint8_t { None, Real, Int, Array };

    Value() = default;
    Value(double real) : v_(real) {}
    Value(int32_t integer) : v_(integer) {}
    Value(ArrayRef array) : v_(std::move(array)) {}

    Type type() const { return static_cast<Type>(v_.index()); }
    bool isNone() const { return type() == Type::None; }

    // A finite real or an integer, as a double; nothing otherwise.
    std::optional<double> number() const;
    // A real or an integer, as a double, without the finiteness check (for the file writer).
    double rawReal() const { return std::get<double>(v_); }
    int32_t rawInt() const { return std::get<int32_t>(v_); }
    // The array's handle, or null when this is not an array.
    const ArrayRef& array() const;

    // Makes a new array of `n` copies of `fill`.
    static Value makeArray(size_t n, Value fill = Value(int32_t{0}));

private:
    std::variant<std::monostate, double, int32_t, ArrayRef> v_;
};

class Store;

class Record {
public:
    Record(Store& owner, std::string name) : owner_(owner), name_(std::move(name)) {}
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

    const std::string& name() const { return name_; }

    // Null when the key was never written.
    const Value* get(std::string_view key) const;
    bool has(std::string_view key) const { return get(key) != nullptr; }
    void set(std::string_view key, Value value);
    void erase(std::string_view key);
    const std::map<std::string, Value, std::less<>>& entries() const { return entries_; }

    // Writes the whole record: serialised now, on the calling thread; put on disk in the
    // background. Costs the caller far less than a millisecond.
    void flush();

private:
    Store& owner_;
    std::string name_;
    std::map<std::string, Value, std::less<>> entries_;
};

class Store {
public:
    virtual ~Store() = default;
    // The record of that name, loaded on first use; the same object for the whole run.
    virtual Record& open(const std::string& name) = 0;
    // Blocks until everything flushed so far is on disk (exit, tests).
    virtual void waitIdle() = 0;

protected:
    friend class Record;
    virtual void flushRecord(const Record& record) = 0;
};

}  // namespace rt
