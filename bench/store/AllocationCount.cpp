/*
 * Replaces the global allocation operators with malloc and free, counting successful and failed
 * requests per thread; releasing memory leaves the count unchanged.
 */
#include "AllocationCount.hpp"

#include <cstdlib>
#include <new>

namespace {

thread_local uint64_t allocations = 0;

void* allocate(std::size_t size) {
    ++allocations;
    // malloc(0) may return null, which would pass for exhaustion here, so one byte is requested.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

}  // namespace

namespace store_bench {

uint64_t allocationsOfThisThread() {
    return allocations;
}

}  // namespace store_bench

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
