// Counts heap allocations made through operator new in this program, so benchmarks can report
// allocations per frame (the goal in a steady scene is zero).
#pragma once

#include <cstdint>

namespace gatehold::bench {
uint64_t AllocationCount();
}
