#include "AllocCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<uint64_t> g_Allocations{0};
}

namespace gatehold::bench {
uint64_t AllocationCount() {
    return g_Allocations.load(std::memory_order_relaxed);
}
}  // namespace gatehold::bench

// Sanitizer builds keep their own allocator (replacing it there trips its new/delete pairing
// checks); the count then stays 0 and only optimised builds report allocations.
#if !defined(__SANITIZE_ADDRESS__)
void* operator new(std::size_t size) {
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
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
#endif
