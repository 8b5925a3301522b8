// Timed routines and delayed calls: the scheduler's half of the engine.
#include <exception>

#include "platform/object/GameObject.h"
#include "platform/runtime/BlockPool.h"
#include "platform/runtime/EngineInternal.h"
#include "platform/runtime/Log.h"

namespace platform {

// ---------------------------------------------------------------------------------------------
// Routines

namespace {
// Tells whether a suspended routine may resume in this step. The frame test keeps most waits from
// ending in the frame that set them: a zero-second wait set in frame 10 ends in frame 11 at the
// earliest.
bool WaitIsOver(const RoutineState& s, FrameStep step, const TimeState& t, uint64_t fixedSteps) {
    switch (s.wait) {
        case WaitKind::Seconds:
            return step == FrameStep::Routines && t.frameCount > s.setFrame && t.time >= s.until;
        case WaitKind::SecondsRealtime:
            return step == FrameStep::Routines && t.frameCount > s.setFrame &&
                   t.realtimeSinceStartup >= s.until;
        case WaitKind::NextFrame:
            return step == FrameStep::Routines && t.frameCount > s.setFrame;
        case WaitKind::EndOfFrame:
            // A wait set earlier in frame 10 ends at the close of frame 10. One set during the
            // end-of-frame step itself needs frame 11, or the routine could resume again in the
            // same step.
            return step == FrameStep::EndOfFrame &&
                   (t.frameCount > s.setFrame || s.setStep != FrameStep::EndOfFrame);
        case WaitKind::FixedUpdate:
            // Compares step counts, not frames, because one frame may hold several fixed steps or
            // none.
            return step == FrameStep::FixedSteps && fixedSteps > s.setFixedStep;
        case WaitKind::Until:
            // The predicate comes last, so it is called only in the right step of a later frame.
            // Without a predicate this wait does not end, while the While case below ends at its
            // first check.
            return step == FrameStep::Routines && t.frameCount > s.setFrame && s.pred && s.pred();
        case WaitKind::While:
            return step == FrameStep::Routines && t.frameCount > s.setFrame &&
                   !(s.pred && s.pred());
        case WaitKind::None:
        // Polling does not wake a parent that waits for a child; Finish resumes it when the child
        // ends.
        case WaitKind::Child:
            return false;
    }
    return false;
}
}  // namespace

void Engine::SetWait(RoutineState& s) {
    // Stamps the moment of suspension, which WaitIsOver compares with the current frame, step and
    // fixed-step count.
    s.setFrame = m_Time.frameCount;
    s.setStep = m_Step;
    s.setFixedStep = m_Scheduler->fixedSteps;
}

// Kill destroys a routine (and the child it waits for). A frame that is on the stack right now is
// only marked: the resume that is running finishes the job when the routine suspends.
struct RoutineOps {
    static void Finish(Engine& e, Engine::Scheduler& sch, RoutineState* s, RoutineState*& running);
    static void Kill(Engine::Scheduler& sch, RoutineState* s);
    static void Resume(Engine& e, Engine::Scheduler& sch, RoutineState* s, RoutineState*& running);
};

void RoutineOps::Kill(Engine::Scheduler& sch, RoutineState* s) {
    if (!s) return;
    s->stopped = true;
    if (s->child) {
        RoutineState* c = s->child;
        // Both links are cut before the recursion. Otherwise the child's own Kill would find its
        // parent and put this dying routine back into a NextFrame wait.
        s->child = nullptr;
        c->parent = nullptr;
        Kill(sch, c);
    }
    if (s->running) return;  // the running resume sees `stopped` and comes back here
    if (s->parent) {
        // The parent waited for this routine: it carries on next frame as if it had ended.
        s->parent->child = nullptr;
        s->parent->wait = WaitKind::NextFrame;
        s->parent = nullptr;
    }
    if (s->owner) --s->owner->engineState().routines;
    // Leaves a hole, so loops that walk `all` by index are not shifted; Compact closes it before a
    // later pass.
    sch.all[s->index] = nullptr;
    sch.dirty = true;
    --sch.live;
    // Comes last: it destroys the frame and frees the slot, so the state may belong to another
    // routine afterwards.
    sch.Release(*s);
}

// Ends a routine that ran to completion. The parent is unlinked first, so Kill does not give it a
// NextFrame wait, and is then resumed within the same step. If that ends the parent too, the chain
// continues upwards through Resume.
void RoutineOps::Finish(Engine& e, Engine::Scheduler& sch, RoutineState* s,
                        RoutineState*& running) {
    RoutineState* parent = s->parent;
    s->parent = nullptr;
    if (parent) parent->child = nullptr;
    s->finished = true;
    Kill(sch, s);
    if (parent && !parent->stopped && !parent->running) {
        parent->wait = WaitKind::None;
        Resume(e, sch, parent, running);
    }
}

// Runs a routine to its next wait, then cleans up if it ended or was stopped meanwhile. The state
// may be released on return, so callers must not use it afterwards.
void RoutineOps::Resume(Engine& e, Engine::Scheduler& sch, RoutineState* s,
                        RoutineState*& running) {
    // Resumes nest when a routine starts another one, so the outer routine is restored afterwards.
    RoutineState* previous = running;
    running = s;
    s->running = true;
    // Cleared before the body runs; the next co_await records a new wait.
    s->wait = WaitKind::None;
    s->handle.resume();
    s->running = false;
    running = previous;
    if (s->handle.done()) {
        Finish(e, sch, s, running);
    } else if (s->stopped) {
        Kill(sch, s);
    }
}

void Engine::ResumeRoutines(FrameStep step) {
    Scheduler& sch = *m_Scheduler;
    if (sch.live == 0) return;
    sch.Compact();
    // Routines started during the pass are appended beyond n and skipped. StartRoutine has already
    // run them to their first wait.
    const size_t n = sch.all.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineState* s = sch.all[i];
        if (!s || s->stopped || s->running || s->finished) continue;
        if (!WaitIsOver(*s, step, m_Time, sch.fixedSteps)) continue;
        RoutineOps::Resume(*this, sch, s, m_RunningRoutine);
    }
}

uint64_t Engine::StartRoutine(Component& owner, Routine routine) {
    if (!routine.Valid()) return 0;
    Scheduler& sch = *m_Scheduler;
    // States are held through unique_ptr, so this address stays valid when the vector of states
    // grows.
    RoutineState* s = &sch.Acquire();
    s->owner = &owner;
    s->handle = routine.Release();
    s->handle.promise().state = s;
    s->index = sch.all.size();
    sch.all.push_back(s);
    ++sch.live;
    ++owner.engineState().routines;
    // Copied before the first run, because the routine may end at once and its state be released.
    // Find then returns null for this id.
    const uint64_t id = s->id;
    RoutineOps::Resume(*this, sch, s, m_RunningRoutine);
    return id;
}

uint64_t Engine::StartChildRoutine(RoutineState& parent, Routine::Handle child, bool& completed) {
    Scheduler& sch = *m_Scheduler;
    RoutineState* s = &sch.Acquire();
    // Sharing the parent's owner lets StopRoutinesOf find the child and count it too.
    s->owner = parent.owner;
    s->handle = child;
    s->handle.promise().state = s;
    s->parent = &parent;
    parent.child = s;
    parent.wait = WaitKind::Child;
    s->index = sch.all.size();
    sch.all.push_back(s);
    ++sch.live;
    if (s->owner) ++s->owner->engineState().routines;
    const uint64_t id = s->id;
    // Run the child to its first wait. If it ends at once the parent simply continues.
    s->running = true;
    RoutineState* previous = m_RunningRoutine;
    m_RunningRoutine = s;
    s->handle.resume();
    m_RunningRoutine = previous;
    s->running = false;
    if (s->handle.done() || s->stopped) {
        const bool parentStopped = parent.stopped;
        // Unlinked by hand, not through Finish: the parent is still executing its co_await and
        // must not be resumed from here. Clearing the links also keeps Kill from changing the
        // parent's wait.
        parent.child = nullptr;
        parent.wait = WaitKind::None;
        s->parent = nullptr;
        s->finished = s->handle.done();
        RoutineOps::Kill(sch, s);
        // If the parent was stopped while the child ran, false makes it suspend, and the Resume
        // that is running the parent then destroys it.
        completed = !parentStopped;
    } else {
        completed = false;
    }
    return id;
}

void Engine::StopRoutine(uint64_t id) {
    if (RoutineState* s = m_Scheduler->Find(id)) RoutineOps::Kill(*m_Scheduler, s);
}

void Engine::StopRoutinesOf(const Component& owner) {
    if (owner.engineStateView().routines <= 0) return;
    Scheduler& sch = *m_Scheduler;
    for (size_t i = 0; i < sch.all.size(); ++i) {
        RoutineState* s = sch.all[i];
        // Killing a parent also kills its child, whose entry may then be a hole by the time the
        // loop reaches it. A routine on the stack is only marked, so its entry stays.
        if (s && s->owner == &owner && !s->stopped) RoutineOps::Kill(sch, s);
    }
}

void Engine::StopOwnedWork(const Component& owner) {
    StopRoutinesOf(owner);
    if (owner.engineStateView().invokes > 0) CancelInvokes(owner, nullptr);
}

bool Engine::IsRoutineRunning(uint64_t id) const {
    const RoutineState* s = m_Scheduler->Find(id);
    // A routine stopped from within its own run counts as ended, though its frame still exists
    // until it suspends.
    return s && !s->stopped;
}

size_t Engine::LiveRoutineCount() const {
    return m_Scheduler->live;
}

// ---------------------------------------------------------------------------------------------
// Delayed calls

void Engine::AddInvoke(Component& owner, float delay, std::function<void()> fn, std::string name) {
    Invokes& inv = *m_Invokes;
    Invokes::Entry e{m_Time.time + std::max(0.0f, delay), inv.nextSeq++, &owner, std::move(fn),
                     std::move(name)};
    // Searching by due time alone places the new call after those with an equal time. Since seq
    // only rises, the list stays sorted by (due, seq): two calls due at 5.0 run in the order they
    // were added.
    auto pos = std::upper_bound(
        inv.pending.begin(), inv.pending.end(), e,
        [](const Invokes::Entry& a, const Invokes::Entry& b) { return a.due < b.due; });
    inv.pending.insert(pos, std::move(e));
    ++owner.engineState().invokes;
}

void Engine::RunInvokes() {
    Invokes& inv = *m_Invokes;
    if (inv.pending.empty()) return;
    size_t n = 0;
    while (n < inv.pending.size() && inv.pending[n].due <= m_Time.time)
        ++n;
    if (n == 0) return;
    // The due calls leave `pending` before any of them runs. A call added by one of them, even
    // with zero delay, therefore waits for the next RunInvokes.
    for (size_t i = 0; i < n; ++i)
        inv.running.push_back(std::move(inv.pending[i]));
    inv.pending.erase(inv.pending.begin(), inv.pending.begin() + static_cast<std::ptrdiff_t>(n));
    for (size_t i = 0; i < inv.running.size(); ++i) {
        Invokes::Entry& e = inv.running[i];
        if (!e.owner) continue;  // cancelled while waiting in this batch
        // The count drops and the owner is cleared before the call, so a CancelInvokes from inside
        // it cannot count this entry again.
        --e.owner->engineState().invokes;
        e.owner = nullptr;
        auto fn = std::move(e.fn);
        fn();
    }
    inv.running.clear();
}

void Engine::CancelInvokes(const Component& owner, const std::string* name) {
    Invokes& inv = *m_Invokes;
    auto& st = const_cast<Component&>(owner).engineState();
    auto matches = [&](const Invokes::Entry& e) {
        return e.owner == &owner && (!name || e.name == *name);
    };
    for (auto& e : inv.running)
        if (matches(e)) {
            // Only blanked, not erased, because RunInvokes may be walking this list by index.
            e.owner = nullptr;
            --st.invokes;
        }
    // Keeps the order of the remaining calls, so the list stays sorted. The predicate runs once
    // per entry, which makes counting inside it correct.
    auto it = std::remove_if(inv.pending.begin(), inv.pending.end(), [&](const Invokes::Entry& e) {
        if (!matches(e)) return false;
        --st.invokes;
        return true;
    });
    inv.pending.erase(it, inv.pending.end());
}

bool Engine::HasInvokes(const Component& owner, const std::string* name) const {
    // Looks at waiting calls only; those already moved into the running batch are not reported.
    for (const auto& e : m_Invokes->pending)
        if (e.owner == &owner && (!name || e.name == *name)) return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Promise hooks (they need the scheduler's view of a routine)

namespace {
// Routine frames come and go with the routines; main thread only, like every routine.
BlockPool g_Frames;
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    return g_Frames.Take(size);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    g_Frames.Give(frame, size);
}

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrows the current exception to sort it by type. It is logged and goes no further, so
        // the routine counts as finished and a waiting parent continues normally.
        throw;
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Routine stopped by an error: ") + e.what());
    } catch (...) {
        Debug::LogError("Routine stopped by an unknown error");
    }
}

namespace {
Routine::WaitAwaiter SetWaitOn(RoutineState* s, WaitKind kind, double until = 0,
                               std::function<bool()> pred = {}) {
    // Without a state the routine was not started through the engine, and there is nothing to
    // record the wait in.
    if (s) {
        s->wait = kind;
        s->until = until;
        s->pred = std::move(pred);
        Engine::Current().SetWait(*s);
    }
    return {s};
}
}  // namespace

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitForSeconds w) {
    // The deadline is absolute: at time 10 a wait of 2.5 ends once the time reaches 12.5.
    return SetWaitOn(state, WaitKind::Seconds, Engine::Current().time().time + w.seconds);
}
Routine::WaitAwaiter Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    return SetWaitOn(state, WaitKind::SecondsRealtime,
                     Engine::Current().time().realtimeSinceStartup + w.seconds);
}
Routine::WaitAwaiter Routine::promise_type::await_transform(NextFrame) {
    return SetWaitOn(state, WaitKind::NextFrame);
}
Routine::WaitAwaiter Routine::promise_type::await_transform(WaitForEndOfFrame) {
    return SetWaitOn(state, WaitKind::EndOfFrame);
}
Routine::WaitAwaiter Routine::promise_type::await_transform(WaitForFixedUpdate) {
    return SetWaitOn(state, WaitKind::FixedUpdate);
}
Routine::WaitAwaiter Routine::promise_type::await_transform(WaitUntil w) {
    return SetWaitOn(state, WaitKind::Until, 0, std::move(w.pred));
}
Routine::WaitAwaiter Routine::promise_type::await_transform(WaitWhile w) {
    return SetWaitOn(state, WaitKind::While, 0, std::move(w.pred));
}
Routine::ChildAwaiter Routine::promise_type::await_transform(Routine&& child) {
    return ChildAwaiter{this, child.Release()};
}

bool Routine::ChildAwaiter::await_ready() noexcept {
    if (!child) return true;
    if (!parent->state) {
        // Not started through the engine: run nothing and continue.
        child.destroy();
        return true;
    }
    bool completed = false;
    // The child runs here, before the parent suspends, and the scheduler now holds its frame. If
    // it ends without waiting, the parent goes on without suspending.
    Engine::Current().StartChildRoutine(*parent->state, child, completed);
    ready = completed;
    return ready;
}

bool Coroutine::IsRunning() const {
    // Also answers when no engine exists; id 0 is what StartRoutine returns for an invalid
    // routine.
    Engine* e = Engine::TryCurrent();
    return e && m_Id != 0 && e->IsRoutineRunning(m_Id);
}

}  // namespace platform
