// Timed routines: C++20 coroutines owned by a component (Component::StartCoroutine).
//
//     Routine Blink(Light* l) {
//         while (true) { l->SetEnabled(!l->enabled()); co_await WaitForSeconds(0.5f); }
//     }
//
// Waits, and the frame step at which the routine resumes (see Engine.h):
//   WaitForSeconds(s)          game time, step 5; s <= 0 resumes next frame, never the same frame
//   WaitForSecondsRealtime(s)  real time since start-up (stands not still at time scale 0), step 5
//   NextFrame()                step 5 of the next frame
//   WaitForEndOfFrame()        step 8 of this frame (of the next one when already in step 8)
//   WaitForFixedUpdate()       after the next fixed step
//   WaitUntil(pred) / WaitWhile(pred)   checked at step 5 from the next frame on
//   co_await OtherRoutine()    runs the other routine (same owner) and resumes when it ends
// Stopping a routine never runs its code: it is destroyed at its current wait. A routine that
// stops itself or deactivates its own object runs on to its next wait and ends there.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

namespace platform {

class Component;
struct RoutineState;

enum class WaitKind : uint8_t {
    None,
    Seconds,
    SecondsRealtime,
    NextFrame,
    EndOfFrame,
    FixedUpdate,
    Until,
    While,
    Child,
};

struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
};
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
};
struct NextFrame {};
struct WaitForEndOfFrame {};
struct WaitForFixedUpdate {};
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
    std::function<bool()> pred;
};
struct WaitWhile {
    explicit WaitWhile(std::function<bool()> p) : pred(std::move(p)) {}
    std::function<bool()> pred;
};

class Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct WaitAwaiter {
        RoutineState* state;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        void await_resume() const noexcept {}
    };

    struct ChildAwaiter {
        promise_type* parent;
        Handle child;
        bool ready = false;
        bool await_ready() noexcept;
        void await_suspend(std::coroutine_handle<>) noexcept {}
        void await_resume() const noexcept {}
    };

    struct promise_type {
        // Frames come from a pool of size classes: starting a routine allocates only when more
        // frames of its size are alive than ever before.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        RoutineState* state = nullptr;  // set when the routine is started
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        WaitAwaiter await_transform(WaitForSeconds w);
        WaitAwaiter await_transform(WaitForSecondsRealtime w);
        WaitAwaiter await_transform(NextFrame);
        WaitAwaiter await_transform(WaitForEndOfFrame);
        WaitAwaiter await_transform(WaitForFixedUpdate);
        WaitAwaiter await_transform(WaitUntil w);
        WaitAwaiter await_transform(WaitWhile w);
        ChildAwaiter await_transform(Routine&& child);
    };

    Routine() = default;
    explicit Routine(Handle h) : m_Handle(h) {}
    Routine(Routine&& o) noexcept : m_Handle(std::exchange(o.m_Handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            m_Handle = std::exchange(o.m_Handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(m_Handle); }
    Handle Release() { return std::exchange(m_Handle, {}); }

  private:
    void Reset() {
        if (m_Handle) m_Handle.destroy();
        m_Handle = {};
    }
    Handle m_Handle;
};

// A handle to a started routine, for StopCoroutine. Reads as not running once it has ended.
class Coroutine {
  public:
    Coroutine() = default;
    explicit Coroutine(uint64_t id) : m_Id(id) {}
    uint64_t Id() const { return m_Id; }
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }

  private:
    uint64_t m_Id = 0;
};

}  // namespace platform
