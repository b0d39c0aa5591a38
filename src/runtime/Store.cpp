/*
 * Holds the script-like values a record stores, and the records themselves. Arrays are shared by
 * reference, so deepCopy is what separates them, and both copying and comparing stop at
 * MAX_ARRAY_DEPTH. Records keep values by key and hand flushes to their owner, at once or when the
 * last hold is released.
 */
#include "runtime/Store.hpp"

#include <cmath>

namespace rt {

// Integers widen to double; infinities, NaN and other types give nullopt.
std::optional<double> Value::number() const {
    if (const auto* integer = std::get_if<int32_t>(&v_)) return static_cast<double>(*integer);
    const auto* real = std::get_if<double>(&v_);
    if (!real || !std::isfinite(*real)) return std::nullopt;
    return *real;
}

const ArrayRef& Value::array() const {
    // Lets a reference be returned for non-arrays too; callers test it for null.
    static const ArrayRef NO_ARRAY;
    const auto* array = std::get_if<ArrayRef>(&v_);
    return array ? *array : NO_ARRAY;
}

Value Value::makeArray(size_t n, Value fill) {
    auto array = std::make_shared<Array>();
    array->reserve(n);
    // Each slot gets its own copy, so changing an array in one slot leaves the others alone.
    for (size_t i = 0; i < n; ++i) array->push_back(fill.deepCopy());
    return Value(std::move(array));
}

Value Value::deepCopy() const {
    return deepCopy(1);
}

Value Value::deepCopy(int depth) const {
    const ArrayRef& source = array();
    if (!source) return *this;
    // The outermost array is depth 1; one nested past the limit becomes None, which also ends the
    // recursion on an array that contains itself.
    if (depth > MAX_ARRAY_DEPTH) return Value();
    auto copy = std::make_shared<Array>();
    copy->reserve(source->size());
    for (const Value& element : *source) copy->push_back(element.deepCopy(depth + 1));
    return Value(std::move(copy));
}

bool Value::operator==(const Value& other) const {
    return equals(other, 1);
}

bool Value::equals(const Value& other, int depth) const {
    // No numeric conversion: integer 1 and real 1.0 differ.
    if (type() != other.type()) return false;
    switch (type()) {
        case Type::None:
            return true;
        case Type::Real:
            return rawReal() == other.rawReal();
        case Type::Int:
            return rawInt() == other.rawInt();
        case Type::Array:
            break;
    }
    const Array& a = *array();
    const Array& b = *other.array();
    // The same array equals itself without a look at its elements, even if one is NaN.
    if (&a == &b) return true;
    // Past the depth limit both sides would be None on disk, so they count as equal.
    if (depth > MAX_ARRAY_DEPTH) return true;
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!a[i].equals(b[i], depth + 1)) return false;
    }
    return true;
}

const Value* Record::get(std::string_view key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

void Record::set(std::string_view key, Value value) {
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        it->second = std::move(value);
        return;
    }
    entries_.emplace(std::string(key), std::move(value));
}

void Record::erase(std::string_view key) {
    auto it = entries_.find(key);
    if (it != entries_.end()) entries_.erase(it);
}

void Record::flush() {
    if (holds_ > 0) {
        // Repeated flushes under a hold merge into one.
        flushHeld_ = true;
        return;
    }
    owner_.flushRecord(*this);
}

void Record::releaseFlushes() {
    // With two holds, the first release only counts down to 1; the second reaches 0 and passes on
    // a waiting flush. A release without a hold does nothing.
    if (holds_ == 0 || --holds_ > 0 || !flushHeld_) return;
    flushHeld_ = false;
    owner_.flushRecord(*this);
}

bool Record::keepAside() {
    return owner_.keepAsideRecord(*this);
}

}  // namespace rt
