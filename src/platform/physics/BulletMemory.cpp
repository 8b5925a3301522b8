#include "platform/physics/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/runtime/BlockPool.h"

namespace platform::detail {

#if !defined(__SANITIZE_ADDRESS__)
namespace {

// Bullet frees without a size: each block starts with its size and a mark, so that a block
// Bullet took from the heap before the pools were in use goes back to the heap.
constexpr std::uint32_t kMark = 0x7b10c5edu;
struct alignas(16) Header {
    std::size_t size;
    std::uint32_t mark;
};

thread_local BlockPool t_Pool;

void* Allocate(std::size_t size) {
    auto* h = static_cast<Header*>(t_Pool.Take(sizeof(Header) + size));
    h->size = size;
    h->mark = kMark;
    return h + 1;
}

void Release(void* block) {
    if (!block) return;
    Header* h = static_cast<Header*>(block) - 1;
    if (h->mark != kMark) {
        std::free(block);
        return;
    }
    h->mark = 0;
    t_Pool.Give(h, sizeof(Header) + h->size);
}

}  // namespace

void UseBulletMemoryPools() {
    static const bool installed = [] {
        btAlignedAllocSetCustom(&Allocate, &Release);
        return true;
    }();
    (void)installed;
}
#else
void UseBulletMemoryPools() {}
#endif

}  // namespace platform::detail
