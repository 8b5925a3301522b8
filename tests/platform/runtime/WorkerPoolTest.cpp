// The worker pool: every item of every job runs exactly once, on a valid context, and the job
// has ended when For returns, however the jobs follow each other and whichever threads wake.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platform/runtime/WorkerPool.h"

namespace {

TEST(WorkerPoolTest, EveryItemOfBackToBackJobsRunsOnceBeforeForReturns) {
    for (int threads : {0, 1, 3, 7}) {
        SCOPED_TRACE(threads);
        platform::WorkerPool pool(threads);
        std::vector<std::atomic<int>> runs(1000);
        std::atomic<int> badContext{0};
        // Sizes and chunks that leave short last chunks, single chunks and more chunks than
        // threads; each job starts right after the last, so late workers meet the next one.
        for (int job = 0; job < 400; ++job) {
            const size_t count = 1 + static_cast<size_t>(job * 37) % runs.size();
            const size_t chunk = 1 + static_cast<size_t>(job % 9);
            for (size_t i = 0; i < count; ++i)
                runs[i].store(0);
            pool.For(count, chunk, [&](size_t begin, size_t end, int context) {
                if (context < 0 || context >= pool.contexts()) ++badContext;
                for (size_t i = begin; i < end; ++i)
                    runs[i].fetch_add(1);
            });
            for (size_t i = 0; i < count; ++i)
                ASSERT_EQ(runs[i].load(), 1) << "job " << job << ", item " << i;
        }
        EXPECT_EQ(badContext.load(), 0);
    }
}

}  // namespace
