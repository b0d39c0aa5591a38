#include "AllocCounter.hpp"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

// Without a sanitizer the C allocator itself is wrapped, so SDL's and every other C library's
// allocations count too (operator new ends in malloc). A sanitizer owns malloc; there only
// operator new is counted.
#if defined(__SANITIZE_ADDRESS__)
#define MORUNDA_COUNT_AT_NEW 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MORUNDA_COUNT_AT_NEW 1
#endif
#endif

namespace {
std::atomic<uint64_t> allocations{0};
thread_local uint64_t threadAllocations = 0;

void count() {
    allocations.fetch_add(1, std::memory_order_relaxed);
    ++threadAllocations;
}
}  // namespace

namespace testsupport {
uint64_t allocationCount() {
    return allocations.load(std::memory_order_relaxed);
}
uint64_t threadAllocationCount() {
    return threadAllocations;
}
bool countsCAllocations() {
#ifdef MORUNDA_COUNT_AT_NEW
    return false;
#else
    return true;
#endif
}
}  // namespace testsupport

#ifdef MORUNDA_COUNT_AT_NEW

namespace {
void* counted(std::size_t size) {
    count();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) {
    return counted(size);
}
void* operator new[](std::size_t size) {
    return counted(size);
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

#else

// glibc's own entry points, which the wrappers below hand every call to.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t n, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);

void* malloc(std::size_t size) {
    count();
    return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) {
    count();
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t size) {
    count();
    return __libc_realloc(p, size);
}
void free(void* p) {
    __libc_free(p);
}
void* memalign(std::size_t alignment, std::size_t size) {
    count();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    count();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return 22;  // EINVAL
    count();
    void* p = __libc_memalign(alignment, size);
    if (!p && size) return 12;  // ENOMEM
    *out = p;
    return 0;
}
}

#endif
