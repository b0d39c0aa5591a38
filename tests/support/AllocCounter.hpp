#pragma once
// Counts heap allocations made through operator new in this program. The replacement lives in
// its own file so that the compiler never sees it inline next to the code it counts.

#include <cstdint>

namespace testsupport {
uint64_t allocationCount();
}
