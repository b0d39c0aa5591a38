#pragma once
// How game objects show their fields to the automation driver without knowing its format:
// an object lists its fields into a sink, by name.

#include <cstdint>
#include <string_view>

#include "Store.hpp"

namespace rt {

class FieldSink {
public:
    virtual ~FieldSink() = default;
    virtual void field(std::string_view name, double value) = 0;
    virtual void field(std::string_view name, int32_t value) = 0;
    virtual void field(std::string_view name, std::string_view value) = 0;
    // Arrays of numbers and nested arrays (the shared per-floor arrays).
    virtual void field(std::string_view name, const ArrayRef& value) = 0;
};

class Inspectable {
public:
    virtual ~Inspectable() = default;
    virtual void inspect(FieldSink& sink) const = 0;
};

}  // namespace rt
