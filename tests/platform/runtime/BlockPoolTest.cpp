#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/runtime/BlockPool.h"

using platform::BlockPool;

// A returned block serves the next request of its size class, and only of its class; blocks
// alive together never overlap; sizes past the largest class go to and from the heap.
TEST(BlockPoolTest, ReusesBlocksWithinTheirSizeClassOnly) {
    BlockPool pool;
    struct Case {
        size_t first, again, other;  // `again` shares first's class, `other` does not
    };
    const Case cases[] = {{1, 64, 65}, {100, 128, 129}, {4000, 4032, 3000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        void* a = pool.Take(c.first);
        std::memset(a, 0xab, c.first);
        pool.Give(a, c.first);
        void* other = pool.Take(c.other);
        EXPECT_NE(other, a);
        void* b = pool.Take(c.again);
        EXPECT_EQ(b, a);
        std::memset(b, 0xcd, c.again);
        std::memset(other, 0xef, c.other);
        EXPECT_EQ(*static_cast<unsigned char*>(b), 0xcd);
        pool.Give(b, c.again);
        pool.Give(other, c.other);
    }
    std::vector<char*> alive;
    for (size_t size : {10u, 10u, 10u, 5000u, 5000u}) {
        char* p = static_cast<char*>(pool.Take(size));
        std::memset(p, static_cast<int>(alive.size()), size);
        alive.push_back(p);
    }
    for (size_t i = 0; i < alive.size(); ++i)
        EXPECT_EQ(alive[i][0], static_cast<char>(i));
    const size_t sizes[] = {10, 10, 10, 5000, 5000};
    for (size_t i = 0; i < alive.size(); ++i)
        pool.Give(alive[i], sizes[i]);
}
