/*
 * Spreads the chunks of one job over sleeping threads and the caller. Run describes the job under
 * the mutex, publishes it in m_Next and wakes the workers; Work then claims chunk after chunk by
 * compare-and-swap. m_Finished counts the chunks that have run, and Run returns once it reaches
 * the total. There is one slot for the job, so a second Run must not start, from another thread or
 * from inside a chunk, before the first returns.
 */
#include "platform/runtime/WorkerPool.h"

#include <sched.h>

#include <algorithm>

namespace platform {

int UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

WorkerPool::WorkerPool(int threads) {
    m_Threads.reserve(static_cast<size_t>(std::max(0, threads)));
    for (int i = 0; i < threads; ++i)
        m_Threads.emplace_back([this, i] { Loop(i + 1); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stop = true;
        // A new job number makes the wait condition in Loop true, so the worker wakes, sees m_Stop
        // and leaves; otherwise join would block.
        ++m_Job;
    }
    m_Wake.notify_all();
    for (std::thread& t : m_Threads)
        t.join();
}

WorkerPool& WorkerPool::Shared() {
    static WorkerPool pool(std::clamp(UsableCores() - 1, 0, 3));
    return pool;
}

void WorkerPool::Run(size_t count, size_t chunk, Thunk thunk, void* fn) {
    // At most kMaxChunks chunks: larger ones when there are more items than that.
    chunk = std::max(chunk, (count + kMaxChunks - 1) / kMaxChunks);
    // Rounded up: 10 items in chunks of 4 make 3 chunks, the last with 2 items.
    const uint64_t chunks = (count + chunk - 1) / chunk;
    uint64_t job;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        job = ++m_Job & kJobMask;
        m_Thunk = thunk;
        m_Fn = fn;
        m_Count = count;
        m_Chunk = chunk;
        m_Finished.store(0, std::memory_order_relaxed);
        m_Next.store(job << kJobShift | chunks << kChunksShift, std::memory_order_release);
    }
    m_Wake.notify_all();
    Work(job, 0);
    // Every chunk is taken; the ones still running belong to workers that are on them now.
    if (m_Finished.load(std::memory_order_acquire) == chunks) return;
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Done.wait(lock, [&] { return m_Finished.load(std::memory_order_acquire) == chunks; });
}

void WorkerPool::Work(uint64_t job, int context) {
    uint64_t next = m_Next.load(std::memory_order_acquire);
    for (;;) {
        if ((next >> kJobShift) != job) return;  // a later job: not ours to take part in
        const uint64_t chunks = (next >> kChunksShift) & kIndexMask;
        const uint64_t index = next & kIndexMask;
        if (index >= chunks) return;
        // The index sits in the lowest bits and is below the chunk count, so adding 1 never
        // carries into the other fields. On failure next is reloaded and tested again.
        if (!m_Next.compare_exchange_weak(next, next + 1, std::memory_order_acq_rel,
                                          std::memory_order_acquire))
            continue;
        // The job cannot end before this chunk has run, so its description stays as it is.
        const size_t begin = static_cast<size_t>(index) * m_Chunk;
        m_Thunk(m_Fn, begin, std::min(m_Count, begin + m_Chunk), context);
        if (m_Finished.fetch_add(1, std::memory_order_acq_rel) + 1 == chunks && context != 0) {
            // Taking the mutex keeps the notification from falling between Run's test of the count
            // and its sleep.
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Done.notify_all();
        }
        next = m_Next.load(std::memory_order_acquire);
    }
}

void WorkerPool::Loop(int context) {
    uint64_t seen = 0;
    for (;;) {
        uint64_t job;
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            // Compared by number, so a worker that was busy when a job was posted still finds it.
            m_Wake.wait(lock, [&] { return m_Job != seen; });
            seen = m_Job;
            if (m_Stop) return;
            job = seen & kJobMask;
        }
        Work(job, context);
    }
}

}  // namespace platform
