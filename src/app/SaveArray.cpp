/*
 * Builds the integer arrays that the game shares with its save record and reads or writes their
 * elements. Every get and set goes through one bounds check, which gives null for a null handle or
 * an index outside the array, so callers need no check of their own. A grid is an array whose
 * elements are row arrays.
 */
#include "app/SaveArray.hpp"

#include "app/IntMath.hpp"

rt::ArrayRef SaveArray::zeros(size_t n) {
    return std::make_shared<rt::Array>(n, rt::Value(int32_t{0}));
}

rt::ArrayRef SaveArray::zeroGrid(size_t rows, size_t cols) {
    auto grid = std::make_shared<rt::Array>();
    grid->reserve(rows);
    // A separate zeros call per row keeps a write to one row from showing in the others.
    for (size_t i = 0; i < rows; ++i) grid->emplace_back(zeros(cols));
    return grid;
}

void SaveArray::clear(const rt::ArrayRef& array) {
    if (!array) return;
    for (rt::Value& element : *array) {
        if (element.array())
            clear(element.array());
        else
            element = rt::Value(int32_t{0});
    }
}

const rt::Value* SaveArray::at(const rt::ArrayRef& array, int i) {
    if (!array || i < 0 || static_cast<size_t>(i) >= array->size()) return nullptr;
    return &(*array)[static_cast<size_t>(i)];
}

rt::Value* SaveArray::slot(const rt::ArrayRef& array, int i) {
    return const_cast<rt::Value*>(at(array, i));
}

int32_t SaveArray::get(const rt::ArrayRef& array, int i) {
    const rt::Value* element = at(array, i);
    if (!element) return 0;
    auto number = element->number();
    return number ? IntMath::fromReal(*number) : 0;
}

int32_t SaveArray::get(const rt::ArrayRef& array, int i, int j) {
    const rt::Value* row = at(array, i);
    return row ? get(row->array(), j) : 0;
}

void SaveArray::set(const rt::ArrayRef& array, int i, int32_t value) {
    if (rt::Value* element = slot(array, i)) *element = rt::Value(value);
}

void SaveArray::set(const rt::ArrayRef& array, int i, int j, int32_t value) {
    const rt::Value* row = at(array, i);
    if (row) set(row->array(), j, value);
}
