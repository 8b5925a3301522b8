// BlockPool: memory blocks by size class of 64 bytes up to 4 KiB. A returned block goes on its
// class's free list (the link kept in its own first bytes) and is handed out again before any new
// memory is taken, so code that makes and drops objects as a level runs allocates only when more
// of a size are alive than ever before. Larger blocks come from and go back to the heap. Free
// blocks go back to the heap only with the pool; a pool serves one thread.
#pragma once

#include <array>
#include <cstddef>
#include <new>

namespace platform {

class BlockPool {
  public:
    static constexpr std::size_t kGrain = 64, kClasses = 64;

    BlockPool() = default;
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;
    ~BlockPool() {
        for (Free*& f : m_Free)
            while (Free* block = f) {
                f = block->next;
                ::operator delete(block);
            }
    }

    // At least `size` bytes, aligned as operator new aligns.
    void* Take(std::size_t size) {
        const std::size_t c = ClassOf(size);
        if (c >= kClasses) return ::operator new(size);
        if (Free* f = m_Free[c]) {
            m_Free[c] = f->next;
            return f;
        }
        return ::operator new(c == 0 ? kGrain : c * kGrain);
    }
    // A block Take gave for the same `size`.
    void Give(void* block, std::size_t size) noexcept {
        const std::size_t c = ClassOf(size);
        if (c >= kClasses) {
            ::operator delete(block);
            return;
        }
        auto* f = static_cast<Free*>(block);
        f->next = m_Free[c];
        m_Free[c] = f;
    }

  private:
    struct Free {
        Free* next;
    };
    static std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain; }
    std::array<Free*, kClasses> m_Free{};
};

}  // namespace platform
