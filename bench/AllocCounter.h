// Counts heap allocations made through operator new in this program, so benchmarks can report
// allocations per frame (the goal in a steady scene is zero).
#pragma once

#include <cstdint>

namespace gatehold::bench {
uint64_t AllocationCount();
// Allocations since `before`, per one of `runs` (frames, steps, updates).
inline double AllocationsPer(uint64_t before, int64_t runs) {
    return static_cast<double>(AllocationCount() - before) /
           static_cast<double>(runs > 0 ? runs : 1);
}
}  // namespace gatehold::bench
