#pragma once
// Counts the heap allocations made by the calling thread (operator new is replaced in this
// executable).

#include <cstdint>

namespace store_bench {

uint64_t allocationsOfThisThread();

}  // namespace store_bench
