/*
 * Feeds one process-wide counter from two sources: the replaced global operator new, and malloc
 * wrappers handed to Detour and Recast. Both go through Count, which can also print an
 * allocation's call stack while tracing is on. Callers take the total before and after a stretch
 * of work and use the difference.
 */
#include "AllocCounter.h"

#include <DetourAlloc.h>
#include <RecastAlloc.h>
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<uint64_t> g_Allocations{0};
std::atomic<bool> g_Trace{false};
std::atomic<long> g_StacksLeft{0};
// Set while a stack is being written, so an allocation made by the tracing itself is counted but
// can't start another trace.
thread_local bool t_InTrace = false;

void Count() {
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    if (!g_Trace.load(std::memory_order_relaxed) || t_InTrace) return;
    // fetch_sub returns the value before the subtraction: with a budget of 2, calls see 2, 1 and
    // 0, and the third stops here.
    if (g_StacksLeft.fetch_sub(1, std::memory_order_relaxed) <= 0) return;
    t_InTrace = true;
    void* frames[32];
    const int n = ::backtrace(frames, 32);
    ::backtrace_symbols_fd(frames, n, STDERR_FILENO);
    static const char kEnd[] = "--\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, kEnd, sizeof kEnd - 1);
    t_InTrace = false;
}

void* CountedMalloc(size_t size) {
    Count();
    return std::malloc(size);
}
void* CountedDetourAlloc(size_t size, dtAllocHint) {
    return CountedMalloc(size);
}
void* CountedRecastAlloc(size_t size, rcAllocHint) {
    return CountedMalloc(size);
}
void Free(void* p) {
    std::free(p);
}
}  // namespace

namespace gatehold::bench {
uint64_t AllocationCount() {
    return g_Allocations.load(std::memory_order_relaxed);
}

void CountLibraryAllocations() {
    dtAllocSetCustom(&CountedDetourAlloc, &Free);
    rcAllocSetCustom(&CountedRecastAlloc, &Free);
}

void TraceAllocations(bool on) {
    static const long stacks = [] {
        const char* s = std::getenv("GATEHOLD_BENCH_ALLOC_STACKS");
        return s ? std::atol(s) : 0L;
    }();
    // The budget is loaded at the first switch-on only, so toggling the trace around every frame
    // doesn't refill it.
    static bool armed = false;
    if (on && !armed) {
        armed = true;
        g_StacksLeft = stacks;
    }
    g_Trace = on;
}
}  // namespace gatehold::bench

// Sanitizer builds keep their own allocator (replacing it there trips its new/delete pairing
// checks); the count then stays 0 and only optimised builds report allocations.
#if !defined(__SANITIZE_ADDRESS__)
void* operator new(std::size_t size) {
    Count();
    // malloc may return null for zero bytes, which would be taken for a failure here, so one byte
    // is requested instead.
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
