#include "platform/runtime/Engine.h"

#include <algorithm>
#include <cassert>
#include <exception>
#include <unordered_map>

#include "platform/object/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/scene/Scene.h"

namespace platform {

// ---------------------------------------------------------------------------------------------
// Routine bookkeeping

struct RoutineState {
    uint64_t id = 0;
    Component* owner = nullptr;
    Routine::Handle handle;
    WaitKind wait = WaitKind::None;
    double until = 0;
    int64_t setFrame = 0;
    int setStep = 0;
    uint64_t setFixedStep = 0;
    std::function<bool()> pred;
    RoutineState* parent = nullptr;
    RoutineState* child = nullptr;
    bool stopped = false;
    bool running = false;
    bool finished = false;
    size_t index = 0;
};

struct Engine::Scheduler {
    std::vector<RoutineState*> all;  // start order; holes are nullptr until compaction
    std::unordered_map<uint64_t, RoutineState*> byId;  // lookup only, never iterated
    uint64_t nextId = 1;
    uint64_t fixedSteps = 0;
    size_t live = 0;
    bool dirty = false;

    void Compact() {
        if (!dirty) return;
        size_t w = 0;
        for (RoutineState* s : all) {
            if (!s) continue;
            s->index = w;
            all[w++] = s;
        }
        all.resize(w);
        dirty = false;
    }
};

struct Engine::Invokes {
    struct Entry {
        double due;
        uint64_t seq;
        Component* owner;
        std::function<void()> fn;
        std::string name;
    };
    std::vector<Entry> pending;  // sorted by (due, seq)
    std::vector<Entry> running;
    uint64_t nextSeq = 1;
};

// ---------------------------------------------------------------------------------------------
// Phase lists: components that take part in Update, LateUpdate or FixedUpdate. Additions wait
// in `pending` until the next pass begins; removals leave holes that the next pass compacts.

struct Engine::PhaseList {
    int phase = 0;
    std::vector<Component*> items;
    std::vector<Component*> pending;
    bool dirty = false;

    void Add(Component& c) {
        auto& st = c.engineState();
        if (st.phaseSlot[phase] >= 0 || st.phasePending[phase]) return;
        st.phasePending[phase] = true;
        pending.push_back(&c);
    }
    void Remove(Component& c) {
        auto& st = c.engineState();
        if (st.phaseSlot[phase] >= 0) {
            items[static_cast<size_t>(st.phaseSlot[phase])] = nullptr;
            st.phaseSlot[phase] = -1;
            dirty = true;
        }
        if (st.phasePending[phase]) {
            pending.erase(std::remove(pending.begin(), pending.end(), &c), pending.end());
            st.phasePending[phase] = false;
        }
    }
    void BeginPass() {
        if (dirty) {
            size_t w = 0;
            for (Component* c : items) {
                if (!c) continue;
                c->engineState().phaseSlot[phase] = static_cast<int>(w);
                items[w++] = c;
            }
            items.resize(w);
            dirty = false;
        }
        for (Component* c : pending) {
            c->engineState().phasePending[phase] = false;
            c->engineState().phaseSlot[phase] = static_cast<int>(items.size());
            items.push_back(c);
        }
        pending.clear();
    }
};

namespace {
Engine* g_Current = nullptr;
constexpr uint32_t kPhaseBits[3] = {kPhaseFixedUpdate, kPhaseUpdate, kPhaseLateUpdate};
constexpr int kFixedPhase = 0, kUpdatePhase = 1, kLatePhase = 2;
}  // namespace

Engine::Engine(EngineSettings settings) : m_Settings(std::move(settings)) {
    assert(!g_Current && "one Engine at a time");
    g_Current = this;
    for (int i = 0; i < 3; ++i) {
        m_Phases[i] = std::make_unique<PhaseList>();
        m_Phases[i]->phase = i;
    }
    m_Scheduler = std::make_unique<Scheduler>();
    m_Invokes = std::make_unique<Invokes>();
    m_Library = std::make_unique<Scene>("<templates>", true);
}

Engine::~Engine() {
    // Unload the world (newest scene first, base last), then the template library.
    while (!m_LoadedOrder.empty())
        UnloadSceneNow(*m_LoadedOrder.back());
    while (!m_Library->objects().empty()) {
        GameObject* root = nullptr;
        for (auto& o : m_Library->objects())
            if (!o->transform()->parent()) {
                root = o.get();
                break;
            }
        DestroyNow(*root);
    }
    for (auto& st : m_Scheduler->all)
        if (st) {
            st->handle.destroy();
            delete st;
        }
    m_Systems.clear();
    g_Current = nullptr;
}

Engine& Engine::Current() {
    assert(g_Current && "no Engine");
    return *g_Current;
}

Engine* Engine::TryCurrent() {
    return g_Current;
}

// ---------------------------------------------------------------------------------------------
// Frame

void Engine::Frame(float dt) {
    if (dt < 0) dt = 0;
    TimeState& t = m_Time;
    ++t.frameCount;
    t.unscaledDeltaTime = dt;
    t.deltaTime = dt * t.timeScale;
    t.time += t.deltaTime;
    t.unscaledTime += dt;
    t.realtimeSinceStartup += dt;
    t.timeSinceLevelLoad += t.deltaTime;

    // 1. Completed scene operations, then Starts.
    m_Step = 1;
    m_SceneOpsRunning.swap(m_SceneOps);
    for (auto& op : m_SceneOpsRunning)
        op();
    m_SceneOpsRunning.clear();
    RunStarts();

    // 2. Input.
    m_Step = 2;
    RunSystems(Stage::Input);

    // 3. Fixed steps from scaled time.
    m_Step = 3;
    t.fixedAccumulator += t.deltaTime;
    const float fixedDt = m_Settings.fixedDeltaTime;
    int steps = 0;
    while (fixedDt > 0 && t.fixedAccumulator + 1e-6f >= fixedDt &&
           steps < m_Settings.maxFixedSteps) {
        t.inFixedStep = true;
        t.fixedTime += fixedDt;
        RunPhase(kFixedPhase);
        RunSystems(Stage::Physics);
        ++m_Scheduler->fixedSteps;
        ResumeRoutines(3);
        t.inFixedStep = false;
        t.fixedAccumulator -= fixedDt;
        ++steps;
    }
    // A long frame pays at most maxFixedSteps; the rest of the debt is dropped, not carried.
    if (t.fixedAccumulator > fixedDt) t.fixedAccumulator = fixedDt * 0.999f;
    if (t.fixedAccumulator < 0) t.fixedAccumulator = 0;

    // 4. Update.
    m_Step = 4;
    RunPhase(kUpdatePhase);

    // 5. Routines, then delayed calls.
    m_Step = 5;
    ResumeRoutines(5);
    RunInvokes();

    // 6. Tweens, animators, navigation.
    m_Step = 6;
    RunSystems(Stage::Tweens);
    RunSystems(Stage::Animators);
    RunSystems(Stage::Navigation);

    // 7. LateUpdate.
    m_Step = 7;
    RunPhase(kLatePhase);

    // 8. End of frame.
    m_Step = 8;
    ResumeRoutines(8);

    // 9. Deferred destruction.
    m_Step = 9;
    RunDeferredDestruction();
    m_Step = 0;
}

void Engine::RunStarts() {
    // Starts may create objects whose Starts also belong to this frame; a bound keeps a
    // component that re-creates itself from stalling the frame.
    for (int round = 0; round < 32 && !m_PendingStarts.empty(); ++round) {
        m_StartsRunning.swap(m_PendingStarts);
        for (size_t i = 0; i < m_StartsRunning.size(); ++i) {
            Component* c = m_StartsRunning[i];
            if (!c) continue;
            auto& st = c->engineState();
            st.startQueued = false;
            if (st.started || !st.live) continue;
            st.started = true;
            c->Start();
            if (st.live) {
                for (int p = 0; p < 3; ++p)
                    if (c->GetType().Phases() & kPhaseBits[p]) m_Phases[p]->Add(*c);
            }
        }
        m_StartsRunning.clear();
    }
}

namespace {
// One walk per hook, so the loop holds a single indirect call. The components are scattered on
// the heap: the walk prefetches a few ahead, as most hooks are short and wait on memory.
template <void (Component::*Hook)()>
void RunHook(const std::vector<Component*>& items, size_t n) {
    constexpr size_t kAhead = 4;
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n)
            if (const Component* next = items[i + kAhead]) {
                __builtin_prefetch(next);
                __builtin_prefetch(reinterpret_cast<const char*>(next) + 64);
            }
        if (Component* c = items[i]) (c->*Hook)();
    }
}
}  // namespace

void Engine::RunPhase(int phase) {
    PhaseList& list = *m_Phases[phase];
    list.BeginPass();
    const std::vector<Component*>& items = list.items;
    const size_t n = items.size();
    switch (phase) {
        case kFixedPhase:
            RunHook<&Component::FixedUpdate>(items, n);
            break;
        case kUpdatePhase:
            RunHook<&Component::Update>(items, n);
            break;
        default:
            RunHook<&Component::LateUpdate>(items, n);
            break;
    }
}

void Engine::RunSystems(Stage stage) {
    for (size_t i = 0; i < m_Systems.size(); ++i)
        if (m_Systems[i].stage == stage) m_Systems[i].system->Run();
}

// ---------------------------------------------------------------------------------------------
// Routines

namespace {
bool WaitIsOver(const RoutineState& s, int step, const TimeState& t, uint64_t fixedSteps) {
    switch (s.wait) {
        case WaitKind::Seconds:
            return step == 5 && t.frameCount > s.setFrame && t.time >= s.until;
        case WaitKind::SecondsRealtime:
            return step == 5 && t.frameCount > s.setFrame && t.realtimeSinceStartup >= s.until;
        case WaitKind::NextFrame:
            return step == 5 && t.frameCount > s.setFrame;
        case WaitKind::EndOfFrame:
            return step == 8 && (t.frameCount > s.setFrame || s.setStep != 8);
        case WaitKind::FixedUpdate:
            return step == 3 && fixedSteps > s.setFixedStep;
        case WaitKind::Until:
            return step == 5 && t.frameCount > s.setFrame && s.pred && s.pred();
        case WaitKind::While:
            return step == 5 && t.frameCount > s.setFrame && !(s.pred && s.pred());
        case WaitKind::None:
        case WaitKind::Child:
            return false;
    }
    return false;
}
}  // namespace

void Engine::SetWait(RoutineState& s) {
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
    sch.all[s->index] = nullptr;
    sch.dirty = true;
    sch.byId.erase(s->id);
    --sch.live;
    s->handle.destroy();
    delete s;
}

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

void RoutineOps::Resume(Engine& e, Engine::Scheduler& sch, RoutineState* s,
                        RoutineState*& running) {
    RoutineState* previous = running;
    running = s;
    s->running = true;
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

void Engine::ResumeRoutines(int step) {
    Scheduler& sch = *m_Scheduler;
    if (sch.live == 0) return;
    sch.Compact();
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
    auto* s = new RoutineState();
    s->id = sch.nextId++;
    s->owner = &owner;
    s->handle = routine.Release();
    s->handle.promise().state = s;
    s->index = sch.all.size();
    sch.all.push_back(s);
    sch.byId[s->id] = s;
    ++sch.live;
    ++owner.engineState().routines;
    const uint64_t id = s->id;
    RoutineOps::Resume(*this, sch, s, m_RunningRoutine);
    return id;
}

uint64_t Engine::StartChildRoutine(RoutineState& parent, Routine::Handle child, bool& completed) {
    Scheduler& sch = *m_Scheduler;
    auto* s = new RoutineState();
    s->id = sch.nextId++;
    s->owner = parent.owner;
    s->handle = child;
    s->handle.promise().state = s;
    s->parent = &parent;
    parent.child = s;
    parent.wait = WaitKind::Child;
    s->index = sch.all.size();
    sch.all.push_back(s);
    sch.byId[s->id] = s;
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
        parent.child = nullptr;
        parent.wait = WaitKind::None;
        s->parent = nullptr;
        s->finished = s->handle.done();
        RoutineOps::Kill(sch, s);
        completed = !parentStopped;
    } else {
        completed = false;
    }
    return id;
}

void Engine::StopRoutine(uint64_t id) {
    auto it = m_Scheduler->byId.find(id);
    if (it == m_Scheduler->byId.end()) return;
    RoutineOps::Kill(*m_Scheduler, it->second);
}

void Engine::StopRoutinesOf(const Component& owner) {
    if (owner.engineStateView().routines <= 0) return;
    Scheduler& sch = *m_Scheduler;
    for (size_t i = 0; i < sch.all.size(); ++i) {
        RoutineState* s = sch.all[i];
        if (s && s->owner == &owner && !s->stopped) RoutineOps::Kill(sch, s);
    }
}

void Engine::StopOwnedWork(const Component& owner) {
    StopRoutinesOf(owner);
    if (owner.engineStateView().invokes > 0) CancelInvokes(owner, nullptr);
}

bool Engine::IsRoutineRunning(uint64_t id) const {
    auto it = m_Scheduler->byId.find(id);
    return it != m_Scheduler->byId.end() && !it->second->stopped;
}

size_t Engine::LiveRoutineCount() const {
    return m_Scheduler->live;
}

// ---------------------------------------------------------------------------------------------
// Delayed calls

void Engine::AddInvoke(Component& owner, float delay, std::function<void()> fn, std::string name) {
    Invokes& inv = *m_Invokes;
    Invokes::Entry e{static_cast<double>(m_Time.time) + std::max(0.0f, delay), inv.nextSeq++,
                     &owner, std::move(fn), std::move(name)};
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
    for (size_t i = 0; i < n; ++i)
        inv.running.push_back(std::move(inv.pending[i]));
    inv.pending.erase(inv.pending.begin(), inv.pending.begin() + static_cast<std::ptrdiff_t>(n));
    for (size_t i = 0; i < inv.running.size(); ++i) {
        Invokes::Entry& e = inv.running[i];
        if (!e.owner) continue;  // cancelled while waiting in this batch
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
            e.owner = nullptr;
            --st.invokes;
        }
    auto it = std::remove_if(inv.pending.begin(), inv.pending.end(), [&](const Invokes::Entry& e) {
        if (!matches(e)) return false;
        --st.invokes;
        return true;
    });
    inv.pending.erase(it, inv.pending.end());
}

bool Engine::HasInvokes(const Component& owner, const std::string* name) const {
    for (const auto& e : m_Invokes->pending)
        if (e.owner == &owner && (!name || e.name == *name)) return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void Engine::MakeLive(Component& c) {
    auto& st = c.engineState();
    if (st.live) return;
    st.live = true;
    c.OnEnable();
    if (!st.live) return;  // OnEnable switched it off again
    if (!st.started) {
        if (!st.startQueued) {
            st.startQueued = true;
            m_PendingStarts.push_back(&c);
        }
        return;
    }
    for (int p = 0; p < 3; ++p)
        if (c.GetType().Phases() & kPhaseBits[p]) m_Phases[p]->Add(c);
}

void Engine::MakeDead(Component& c) {
    auto& st = c.engineState();
    if (!st.live) return;
    st.live = false;
    for (int p = 0; p < 3; ++p)
        m_Phases[p]->Remove(c);
    c.OnDisable();
}

namespace {
void CollectActive(GameObject& go, std::vector<Component*>& out) {
    if (!go.activeSelf()) return;
    for (auto& c : go.componentsInternal())
        out.push_back(c.get());
    for (Transform* child : go.transform()->children())
        CollectActive(*child->gameObject(), out);
}
}  // namespace

void Engine::Awaken(GameObject& root) {
    GameObject* roots[1] = {&root};
    AwakenRoots(roots, 1);
}

void Engine::AwakenRoots(GameObject* const* roots, size_t count) {
    // Awake of every component first, then OnEnable of every component, parents first. The
    // list is taken before any hook runs, so hooks that add objects never disturb the walk.
    // Hooks may activate other objects, so each nesting level has its own reused buffer:
    // taking a pooled copy allocates nothing once the buffers have grown.
    ++s_PopulationStamp;
    if (m_AwakenScratch.size() <= m_AwakenDepth) m_AwakenScratch.emplace_back();
    std::vector<Component*>& list = m_AwakenScratch[m_AwakenDepth++];
    list.clear();
    for (size_t r = 0; r < count; ++r)
        CollectActive(*roots[r], list);
    // Components are only deleted at the end of the frame, so the pointers stay valid here.
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (c->engineState().awoken || c->IsDestroyRequested()) continue;
        if (!c->gameObject()->activeInHierarchy()) continue;
        c->engineState().awoken = true;
        c->Awake();
    }
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (!c->engineState().awoken || c->IsDestroyRequested()) continue;
        if (c->enabled() && c->gameObject()->activeInHierarchy()) MakeLive(*c);
    }
    list.clear();
    --m_AwakenDepth;
}

void Engine::OnObjectCreated(GameObject& root) {
    if (root.activeInHierarchy()) Awaken(root);
}

void Engine::OnObjectsCreated(const std::vector<GameObject*>& roots) {
    std::vector<GameObject*> active;
    for (GameObject* r : roots)
        if (r && r->activeInHierarchy()) active.push_back(r);
    AwakenRoots(active.data(), active.size());
}

void Engine::OnComponentAdded(Component& c) {
    if (!c.gameObject()->activeInHierarchy()) return;
    ++s_PopulationStamp;
    c.engineState().awoken = true;
    c.Awake();
    if (c.enabled() && c.gameObject()->activeInHierarchy() && !c.IsDestroyRequested()) MakeLive(c);
}

void Engine::DisableHierarchy(GameObject& go) {
    // Children first; then this object's components.
    for (Transform* child : go.transform()->children()) {
        GameObject& cg = *child->gameObject();
        if (cg.activeSelf()) DisableHierarchy(cg);
    }
    auto& comps = go.componentsInternal();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component& c = *comps[i];
        MakeDead(c);
        StopOwnedWork(c);
    }
}

void Engine::SetActive(GameObject& go, bool value) {
    if (go.activeSelf() == value) return;
    if (!value) {
        const bool wasActive = go.activeInHierarchy();
        go.SetActiveSelfInternal(false);
        if (wasActive) DisableHierarchy(go);
        return;
    }
    go.SetActiveSelfInternal(true);
    if (go.activeInHierarchy()) Awaken(go);
}

void Engine::SetEnabled(Component& c, bool value) {
    if (c.enabled() == value) return;
    c.SetEnabledSilently(value);
    if (!c.gameObject()->activeInHierarchy() || !c.engineState().awoken) return;
    if (value)
        MakeLive(c);
    else
        MakeDead(c);
}

void Engine::RequestDestroy(Object& object) {
    if (object.IsDestroyRequested()) return;
    if (auto* go = dynamic_cast<GameObject*>(&object)) {
        go->MarkDestroyRequested();
    } else if (auto* c = dynamic_cast<Component*>(&object)) {
        if (dynamic_cast<Transform*>(c)) {
            Debug::LogError("A Transform cannot be destroyed; destroy its GameObject", c);
            return;
        }
        c->MarkDestroyRequested();
    } else {
        return;
    }
    m_PendingDestroy.push_back(&object);
}

void Engine::RequestDestroy(Object& object, float delaySeconds) {
    if (delaySeconds <= 0) {
        RequestDestroy(object);
        return;
    }
    m_DelayedDestroy.push_back(
        {m_Time.time + delaySeconds, &object, object.HandleSlot(), object.HandleGeneration()});
}

void Engine::DestroyComponentNow(Component& c) {
    GameObject* go = c.gameObject();
    MakeDead(c);
    StopOwnedWork(c);
    if (c.engineState().awoken) c.OnDestroy();
    auto& comps = go->componentsInternal();
    for (size_t i = 0; i < comps.size(); ++i)
        if (comps[i].get() == &c) {
            auto owned = std::move(comps[i]);
            comps.erase(comps.begin() + static_cast<std::ptrdiff_t>(i));
            break;  // `owned` deletes the component here
        }
}

void Engine::DestroyNow(GameObject& go) {
    // Children first, each with OnDisable then OnDestroy.
    while (!go.transform()->children().empty())
        DestroyNow(*go.transform()->children().back()->gameObject());
    auto& comps = go.componentsInternal();
    for (size_t i = comps.size(); i-- > 0;) {
        Component& c = *comps[i];
        MakeDead(c);
        StopOwnedWork(c);
    }
    for (size_t i = comps.size(); i-- > 0;) {
        Component& c = *comps[i];
        if (c.engineState().awoken) {
            c.engineState().awoken = false;
            c.OnDestroy();
        }
    }
    go.transform()->DetachFromParentInternal();
    Scene* scene = go.scene();
    if (scene) {
        auto owned = scene->ReleaseInternal(&go);
        owned.reset();
    }
}

void Engine::RunDeferredDestruction() {
    if (!m_DelayedDestroy.empty()) {
        for (size_t i = 0; i < m_DelayedDestroy.size();) {
            auto& d = m_DelayedDestroy[i];
            if (!Object::IsHandleAlive(d.slot, d.generation)) {
                m_DelayedDestroy.erase(m_DelayedDestroy.begin() + static_cast<std::ptrdiff_t>(i));
            } else if (d.due <= m_Time.time) {
                Object* o = d.object;
                m_DelayedDestroy.erase(m_DelayedDestroy.begin() + static_cast<std::ptrdiff_t>(i));
                RequestDestroy(*o);
            } else {
                ++i;
            }
        }
    }
    // OnDestroy may destroy more; those go in the same pass.
    while (!m_PendingDestroy.empty()) {
        m_DestroyRunning.swap(m_PendingDestroy);
        std::vector<Ref<Object>> refs(m_DestroyRunning.begin(), m_DestroyRunning.end());
        m_DestroyRunning.clear();
        for (auto& r : refs) {
            Object* o = r.Get();
            if (!o) continue;  // already gone with a parent
            if (auto* go = dynamic_cast<GameObject*>(o))
                DestroyNow(*go);
            else if (auto* c = dynamic_cast<Component*>(o))
                DestroyComponentNow(*c);
        }
    }
}

void Engine::ForgetComponent(Component& c) {
    for (int p = 0; p < 3; ++p)
        m_Phases[p]->Remove(c);
    auto& st = c.engineState();
    if (st.startQueued) {
        std::replace(m_PendingStarts.begin(), m_PendingStarts.end(), &c,
                     static_cast<Component*>(nullptr));
        std::replace(m_StartsRunning.begin(), m_StartsRunning.end(), &c,
                     static_cast<Component*>(nullptr));
        m_PendingStarts.erase(std::remove(m_PendingStarts.begin(), m_PendingStarts.end(), nullptr),
                              m_PendingStarts.end());
    }
    StopOwnedWork(c);
}

// ---------------------------------------------------------------------------------------------
// Scenes

Scene& Engine::CreateScene(const std::string& name) {
    m_Scenes.push_back(std::make_unique<Scene>(name, false));
    Scene& s = *m_Scenes.back();
    m_LoadedOrder.push_back(&s);
    if (!m_Active) m_Active = &s;
    return s;
}

Scene* Engine::FindScene(const std::string& name) const {
    for (Scene* s : m_LoadedOrder)
        if (s->name() == name) return s;
    return nullptr;
}

void Engine::SetActiveScene(Scene* scene) {
    if (scene && !scene->isLibrary()) m_Active = scene;
}

void Engine::UnloadSceneNow(Scene& scene) {
    for (auto& s : m_Systems)
        s.system->OnSceneUnloading(scene);
    // Roots newest first; each root takes its children with it.
    while (!scene.objects().empty()) {
        GameObject* root = nullptr;
        for (size_t i = scene.objects().size(); i-- > 0;)
            if (!scene.objects()[i]->transform()->parent()) {
                root = scene.objects()[i].get();
                break;
            }
        if (!root) break;
        DestroyNow(*root);
    }
    scene.SetLoadedInternal(false);
    m_LoadedOrder.erase(std::remove(m_LoadedOrder.begin(), m_LoadedOrder.end(), &scene),
                        m_LoadedOrder.end());
    if (m_Active == &scene) m_Active = m_LoadedOrder.empty() ? nullptr : m_LoadedOrder.front();
    for (size_t i = 0; i < m_Scenes.size(); ++i)
        if (m_Scenes[i].get() == &scene) {
            m_Scenes.erase(m_Scenes.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
}

void Engine::MoveGameObjectToScene(GameObject& go, Scene& scene) {
    if (go.transform()->parent()) {
        Debug::LogError("Only root objects can move to another scene", &go);
        return;
    }
    Scene* from = go.scene();
    if (from == &scene || !from) return;
    const bool wasActive = go.activeInHierarchy();
    Scene::MoveHierarchyInternal(go, *from, scene);
    OnActivityChanged(go, wasActive);
}

void Engine::OnActivityChanged(GameObject& go, bool wasActive) {
    const bool isActive = go.activeInHierarchy();
    if (wasActive && !isActive)
        DisableHierarchy(go);
    else if (!wasActive && isActive)
        Awaken(go);
}

void Engine::QueueSceneOperation(std::function<void()> fn) {
    m_SceneOps.push_back(std::move(fn));
}

void Engine::Quit() {
    if (m_Quitting) return;
    m_Quitting = true;
    std::vector<Ref<Component>> all;
    for (Scene* s : m_LoadedOrder)
        for (auto& o : s->objects())
            for (auto& c : o->componentsInternal())
                if (c->engineState().awoken) all.emplace_back(c.get());
    for (auto& r : all)
        if (Component* c = r.Get()) c->OnApplicationQuit();
    for (auto& hook : m_QuitHooks)
        hook();
}

size_t Engine::ObjectCount() const {
    size_t n = 0;
    for (Scene* s : m_LoadedOrder)
        n += s->objects().size();
    return n;
}

// ---------------------------------------------------------------------------------------------
// Promise hooks (they need the scheduler's view of a routine)

void Routine::promise_type::unhandled_exception() {
    try {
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
    Engine::Current().StartChildRoutine(*parent->state, child, completed);
    ready = completed;
    return ready;
}

bool Coroutine::IsRunning() const {
    Engine* e = Engine::TryCurrent();
    return e && m_Id != 0 && e->IsRoutineRunning(m_Id);
}

}  // namespace platform

namespace Time {
using platform::Engine;
float deltaTime() {
    const auto& t = Engine::Current().time();
    return t.inFixedStep ? Engine::Current().settings().fixedDeltaTime : t.deltaTime;
}
float unscaledDeltaTime() {
    return Engine::Current().time().unscaledDeltaTime;
}
float time() {
    return Engine::Current().time().time;
}
float unscaledTime() {
    return Engine::Current().time().unscaledTime;
}
float fixedDeltaTime() {
    return Engine::Current().settings().fixedDeltaTime;
}
float timeScale() {
    return Engine::Current().time().timeScale;
}
void SetTimeScale(float scale) {
    Engine::Current().time().timeScale = scale < 0 ? 0 : scale;
}
double realtimeSinceStartup() {
    return Engine::Current().time().realtimeSinceStartup;
}
float timeSinceLevelLoad() {
    return Engine::Current().time().timeSinceLevelLoad;
}
int64_t frameCount() {
    return Engine::Current().time().frameCount;
}
}  // namespace Time
