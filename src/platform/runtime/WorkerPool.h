// WorkerPool: a few engine threads that share the pure computation of an engine service (the
// crowd's per-agent steps) with the main thread. They run no game code and call no engine
// service; the main thread waits for them before it goes on, so nothing outside the job ever
// sees them.
//
// A job is a range of items cut into chunks of a fixed size; each chunk is handed to whichever
// thread asks next, together with that thread's context number (0 for the main thread), which
// picks per-thread scratch memory. A job whose items depend only on what the job reads, not on
// which thread or in which order they run, gives the same result on any number of threads.
// Workers sleep between jobs; the caller takes chunks itself and waits only for chunks that a
// worker took, so a worker that was not scheduled in time costs the job nothing.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace platform {

// The cores this process may run on (taskset, a batch scheduler's allocation), not the machine's.
int UsableCores();

class WorkerPool {
  public:
    // `threads` besides the caller's.
    explicit WorkerPool(int threads);
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;
    ~WorkerPool();

    // The process's pool: up to three threads, fewer when the process may run on fewer cores
    // (its affinity: taskset, a batch scheduler's allocation), none on one core.
    static WorkerPool& Shared();

    // Threads that may run a job, the caller included (context numbers 0 .. contexts() - 1).
    int contexts() const { return static_cast<int>(m_Threads.size()) + 1; }

    // Calls fn(begin, end, context) for the chunks of [0, count) and returns when all have run.
    // Run inline on the caller (context 0) when the job is a single chunk.
    template <class F>
    void For(size_t count, size_t chunk, F&& fn) {
        if (count == 0) return;
        if (chunk == 0) chunk = 1;
        if (m_Threads.empty() || count <= chunk) {
            fn(size_t{0}, count, 0);
            return;
        }
        Run(count, chunk, &Call<std::remove_reference_t<F>>, &fn);
    }

  private:
    using Thunk = void (*)(void* fn, size_t begin, size_t end, int context);
    template <class F>
    static void Call(void* fn, size_t begin, size_t end, int context) {
        (*static_cast<F*>(fn))(begin, end, context);
    }

    void Run(size_t count, size_t chunk, Thunk thunk, void* fn);
    void Work(uint64_t job, int context);  // chunks of job `job` while there are any
    void Loop(int context);                // a worker thread's life

    std::vector<std::thread> m_Threads;
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Done;
    uint64_t m_Job = 0;  // number of the current job (under the mutex)
    bool m_Stop = false;
    // The current job's next chunk: job number << 40 | chunk count << 20 | chunk index. A worker
    // takes a chunk only while the word names the job it woke for and chunks are left, so a late
    // worker never takes part in a later job.
    static constexpr int kJobShift = 40, kChunksShift = 20;
    static constexpr uint64_t kIndexMask = (uint64_t{1} << kChunksShift) - 1;
    static constexpr uint64_t kJobMask = (uint64_t{1} << (64 - kJobShift)) - 1;
    static constexpr size_t kMaxChunks = kIndexMask;
    std::atomic<uint64_t> m_Next{0};
    std::atomic<size_t> m_Finished{0};  // chunks of the current job that have run
    // What the chunks run: written before a job is published, unchanged while a chunk of it runs.
    Thunk m_Thunk = nullptr;
    void* m_Fn = nullptr;
    size_t m_Count = 0;
    size_t m_Chunk = 1;
};

}  // namespace platform
