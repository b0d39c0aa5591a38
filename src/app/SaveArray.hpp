#pragma once
// Element access to the per-floor and per-item arrays shared with the save record. Reads out
// of range, or of an element that is not a number, give 0; writes out of range are ignored.

#include <cstddef>
#include <cstdint>

#include "runtime/Store.hpp"

class SaveArray {
public:
    // A new array of `n` integer zeros, and one of `rows` rows of `cols` zeros.
    static rt::ArrayRef zeros(size_t n);
    static rt::ArrayRef zeroGrid(size_t rows, size_t cols);
    // Sets every integer element to 0 in place (rows included), keeping the handles.
    static void clear(const rt::ArrayRef& array);

    static int32_t get(const rt::ArrayRef& array, int i);
    static int32_t get(const rt::ArrayRef& array, int i, int j);
    static void set(const rt::ArrayRef& array, int i, int32_t value);
    static void set(const rt::ArrayRef& array, int i, int j, int32_t value);

private:
    static const rt::Value* at(const rt::ArrayRef& array, int i);
    static rt::Value* slot(const rt::ArrayRef& array, int i);
};
