// Counts heap allocations made in this program, so benchmarks can report allocations per frame
// (the goal in a steady scene is zero): those through operator new (the physics library's pools
// take their memory there too), and those of the navigation libraries, which take theirs through
// allocators of their own.
#pragma once

#include <cstdint>

namespace gatehold::bench {
uint64_t AllocationCount();
// Allocations since `before`, per one of `runs` (frames, steps, updates).
inline double AllocationsPer(uint64_t before, int64_t runs) {
    return static_cast<double>(AllocationCount() - before) /
           static_cast<double>(runs > 0 ? runs : 1);
}
// Routes the navigation libraries' allocations through the count; called once, before anything
// is made.
void CountLibraryAllocations();
// While on, each counted allocation writes its call stack to stderr, for at most the number of
// stacks GATEHOLD_BENCH_ALLOC_STACKS asks for (none without it): where a frame's allocations
// come from.
void TraceAllocations(bool on);
}  // namespace gatehold::bench
