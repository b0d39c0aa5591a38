#pragma once
// Counts heap allocations made through operator new in this program. The replacement lives in
// its own file so that the compiler never sees it inline next to the code it counts.

#include <cstdint>

namespace testsupport {
// Every thread's allocations.
uint64_t allocationCount();
// Those of the calling thread alone (the game thread, leaving out the save writer's).
uint64_t threadAllocationCount();
}
