#include "platform/runtime/WorkerPool.h"

#include <algorithm>
#include <chrono>

namespace platform {

namespace {

// How long a worker keeps looking for the next job before it sleeps: the steps of one crowd
// update follow each other within microseconds, frames come milliseconds apart.
constexpr auto kSpin = std::chrono::microseconds(200);

void Relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

}  // namespace

WorkerPool::WorkerPool(int threads) {
    m_Threads.reserve(static_cast<size_t>(std::max(0, threads)));
    for (int i = 0; i < threads; ++i)
        m_Threads.emplace_back([this, i] { Loop(i + 1); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stop = true;
        m_Job.fetch_add(1);
    }
    m_Wake.notify_all();
    for (std::thread& t : m_Threads)
        t.join();
}

WorkerPool& WorkerPool::Shared() {
    static WorkerPool pool(
        std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - 1, 0, 3));
    return pool;
}

void WorkerPool::Run(size_t count, size_t chunk, Thunk thunk, void* fn) {
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Thunk = thunk;
        m_Fn = fn;
        m_Count = count;
        m_Chunk = chunk;
        m_Next.store(0);
        m_Busy.store(static_cast<int>(m_Threads.size()));
        m_Job.fetch_add(1);
    }
    m_Wake.notify_all();
    Work(0);
    // The last chunks are running elsewhere; they are short.
    const auto until = std::chrono::steady_clock::now() + kSpin;
    while (m_Busy.load() > 0 && std::chrono::steady_clock::now() < until)
        Relax();
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Done.wait(lock, [this] { return m_Busy.load() == 0; });
}

void WorkerPool::Work(int context) {
    for (;;) {
        const size_t begin = m_Next.fetch_add(m_Chunk);
        if (begin >= m_Count) return;
        m_Thunk(m_Fn, begin, std::min(m_Count, begin + m_Chunk), context);
    }
}

void WorkerPool::Loop(int context) {
    uint64_t seen = 0;
    for (;;) {
        const auto until = std::chrono::steady_clock::now() + kSpin;
        while (m_Job.load() == seen && std::chrono::steady_clock::now() < until)
            Relax();
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            m_Wake.wait(lock, [&] { return m_Job.load() != seen; });
            seen = m_Job.load();
            if (m_Stop) return;
        }
        Work(context);
        if (m_Busy.fetch_sub(1) == 1) {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Done.notify_all();
        }
    }
}

}  // namespace platform
