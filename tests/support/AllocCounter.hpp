#pragma once
// Counts heap allocations in this program at malloc, calloc and realloc (operator new ends
// there too), C libraries such as SDL included; under a sanitizer, at operator new only. The
// wrappers live in their own file so that the compiler never sees them inline next to the
// code they count.

#include <cstdint>

namespace testsupport {
// Every thread's allocations.
uint64_t allocationCount();
// Those of the calling thread alone (the game thread, leaving out the save writer's).
uint64_t threadAllocationCount();
// Whether the C allocator is counted (false under a sanitizer).
bool countsCAllocations();
}  // namespace testsupport
