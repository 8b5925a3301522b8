/*
 * Drives one engine through its life: construction, the frame loop, scene creation and unloading,
 * quitting and teardown. Frame sets the clocks once, then calls BeginStep ahead of each block of
 * work, so the current step and the optional timings move together. Component hooks are reached
 * through three phase lists, which a component joins in RunStarts after its Start. Scene
 * operations and pending Starts are swapped out before they are walked, so callbacks may queue
 * more. m_Scenes owns the scenes while m_LoadedOrder and m_Active only point at them, so unloading
 * clears those pointers before the scene is freed.
 */
#include "platform/runtime/Engine.h"

#include <cassert>
#include <chrono>
#include <utility>

#include "platform/object/ComponentRegistry.h"
#include "platform/object/GameObject.h"
#include "platform/runtime/EngineInternal.h"
#include "platform/runtime/Log.h"
#include "platform/scene/Scene.h"

namespace platform {

namespace {
// A function-local static is built on first call, so resets can be registered during static
// initialisation of other source files, whatever order those run in.
std::vector<void (*)()>& StaticResets() {
    static std::vector<void (*)()> resets;
    return resets;
}
}  // namespace

void Engine::AddStaticReset(void (*reset)()) {
    StaticResets().push_back(reset);
}

// The counter belongs to the process, not to an engine: a type keeps its index across engines. A
// new engine can therefore have empty slots in m_States for types it never used, which the
// destructor skips.
size_t Engine::NextStateIndex() {
    static size_t next = 0;
    return next++;
}

Engine::Engine(EngineSettings settings)
    : m_Components(std::make_unique<ComponentRegistry>()), m_Settings(std::move(settings)) {
    assert(!s_Current && "one Engine at a time");
    s_Current = this;
    // Resets run before the phase lists, scheduler, delayed calls and template library exist, so a
    // reset may set plain values but must not use those parts of the engine.
    for (void (*reset)() : StaticResets())
        reset();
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
    // Destroying a suspended coroutine runs the destructors of its locals but none of the rest of
    // its body.
    for (auto& st : m_Scheduler->all)
        if (st) st->handle.destroy();
    // The game's per-engine state outlives every object that may use it, newest first.
    for (size_t i = m_States.size(); i-- > 0;)
        if (m_States[i].object) m_States[i].destroy(std::exchange(m_States[i].object, nullptr));
    // Services go newest place first; each reads as absent from the moment it starts to go.
    for (size_t i = kServiceCount; i-- > 0;)
        m_Services[i].reset();
    // Cleared last, so destructors run by the steps above can still reach Engine::Current().
    s_Current = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Frame

void Engine::Frame(float dt) {
    if (dt < 0) dt = 0;
    TimeState& t = m_Time;
    ++t.frameCount;
    t.unscaledDeltaTime = dt;
    // Worked out once per frame: dt 0.02 at time scale 0.5 gives 0.01 scaled and 0.02 unscaled. A
    // time scale changed later in the frame counts from the next one.
    t.deltaTime = dt * t.timeScale;
    t.time += t.deltaTime;
    t.unscaledTime += dt;
    t.realtimeSinceStartup += dt;
    t.timeSinceLevelLoad += t.deltaTime;

    BeginStep(FrameStep::Starts);
    // An operation queued by a running operation lands in the other vector, so it waits for the
    // next frame and cannot disturb this loop.
    m_SceneOpsRunning.swap(m_SceneOps);
    for (auto& op : m_SceneOpsRunning)
        op();
    m_SceneOpsRunning.clear();
    RunStarts();

    BeginStep(FrameStep::Input);
    RunServices(FrameStep::Input);

    // Fixed steps from scaled time.
    BeginStep(FrameStep::FixedSteps);
    t.fixedAccumulator += t.deltaTime;
    const float fixedDt = m_Settings.fixedDeltaTime;
    int steps = 0;
    // The small tolerance lets a sum that rounding left just under a full step still pay for it. A
    // fixed step of zero or less runs nothing instead of looping forever.
    while (fixedDt > 0 && t.fixedAccumulator + 1e-6f >= fixedDt &&
           steps < m_Settings.maxFixedSteps) {
        // While this is set, Time::deltaTime() returns the fixed step, for the physics service and
        // resumed routines as well as FixedUpdate.
        t.inFixedStep = true;
        t.fixedTime += fixedDt;
        RunPhase(kFixedPhase);
        RunServices(FrameStep::FixedSteps);
        ++m_Scheduler->fixedSteps;
        ResumeRoutines(FrameStep::FixedSteps);
        t.inFixedStep = false;
        t.fixedAccumulator -= fixedDt;
        ++steps;
    }
    // A long frame pays at most maxFixedSteps; the rest of the debt is dropped, not carried.
    if (t.fixedAccumulator > fixedDt) t.fixedAccumulator = fixedDt * 0.999f;
    // The tolerance above can leave the remainder slightly below zero. As for the cap: with a step
    // of 0.02 and at most 8 steps, a scaled frame of 0.5 s pays 0.16, and the remaining 0.34 is
    // cut to 0.01998, just short of another step.
    if (t.fixedAccumulator < 0) t.fixedAccumulator = 0;

    BeginStep(FrameStep::Update);
    RunPhase(kUpdatePhase);

    // Routines, then delayed calls.
    BeginStep(FrameStep::Routines);
    ResumeRoutines(FrameStep::Routines);
    RunInvokes();

    BeginStep(FrameStep::Animation);
    RunServices(FrameStep::Animation);

    BeginStep(FrameStep::LateUpdate);
    RunPhase(kLatePhase);

    BeginStep(FrameStep::EndOfFrame);
    ResumeRoutines(FrameStep::EndOfFrame);

    BeginStep(FrameStep::Destruction);
    RunDeferredDestruction();
    BeginStep(FrameStep::None);
}

namespace {
int64_t NowNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

// Charges the time since the previous call to the step that is ending, then opens the new one. The
// final call with None closes Destruction. Nanoseconds times 1e-3 give microseconds.
void Engine::BeginStep(FrameStep step) {
    if (m_Timings) {
        const int64_t now = NowNanos();
        // Leaving None means a new frame begins, so the old figures are wiped here and stay
        // readable between frames.
        if (m_Step == FrameStep::None)
            *m_Timings = FrameTimings{};
        else
            m_Timings->steps[static_cast<size_t>(m_Step)] += 1e-3 * double(now - m_StepStart);
        m_StepStart = now;
    }
    m_Step = step;
}

void Engine::RunStarts() {
    // Starts may create objects whose Starts also belong to this frame; a bound keeps a
    // component that re-creates itself from stalling the frame.
    for (int round = 0; round < 32 && !m_PendingStarts.empty(); ++round) {
        // Components queued by a Start go into the emptied list and run in the next round of the
        // same frame. Those left after 32 rounds wait for the next frame.
        m_StartsRunning.swap(m_PendingStarts);
        for (size_t i = 0; i < m_StartsRunning.size(); ++i) {
            Component* c = m_StartsRunning[i];
            if (!c) continue;
            auto& st = c->engineState();
            // Cleared even when the Start is skipped, so a component that is not live now can be
            // queued again later.
            st.startQueued = false;
            if (st.started || !st.live) continue;
            st.started = true;
            c->Start();
            // Start may have switched its own component off, so this is checked again before the
            // component joins the lists for the hooks its type has.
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
    // The size is fixed before the walk, so entries appended by a hook are not reached in this
    // pass. Null entries are skipped.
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

void Engine::RunServices(FrameStep step) {
    // By slot, so the order is the services' fixed order whatever was created first. A service
    // created during the walk runs from its slot's next turn.
    for (size_t i = 0; i < kServiceCount; ++i) {
        if (kServiceSteps[i] != step || !m_Services[i]) continue;
        if (!m_Timings) {
            m_Services[i]->Run();
            continue;
        }
        const int64_t start = NowNanos();
        m_Services[i]->Run();
        // Added up rather than set, because the physics service can run several times in one
        // frame.
        m_Timings->services[i] += 1e-3 * double(NowNanos() - start);
    }
}

const char* FrameStepName(FrameStep step) {
    // Entries must follow the order of FrameStep. A missing one would compile and read as a null
    // pointer.
    static constexpr const char* kNames[kFrameStepCount] = {
        "none",     "starts",    "input",       "fixed steps",  "update",
        "routines", "animation", "late update", "end of frame", "destruction"};
    return kNames[static_cast<size_t>(step)];
}

const char* ServiceName(ServiceId id) {
    static constexpr const char* kNames[kServiceCount] = {
        "scenes", "input", "physics", "tweens", "animators", "presentation", "navigation", "audio"};
    return kNames[static_cast<size_t>(id)];
}

// ---------------------------------------------------------------------------------------------
// Scenes

Scene& Engine::CreateScene(const std::string& name) {
    // Each scene has its own heap allocation, so the returned reference stays valid when the
    // vector grows.
    m_Scenes.push_back(std::make_unique<Scene>(name, false));
    Scene& s = *m_Scenes.back();
    m_LoadedOrder.push_back(&s);
    if (!m_Active) m_Active = &s;
    return s;
}

Scene* Engine::FindScene(const std::string& name) const {
    // With duplicate names the scene loaded first wins. The template library is not in this list
    // and is never found.
    for (Scene* s : m_LoadedOrder)
        if (s->name() == name) return s;
    return nullptr;
}

void Engine::SetActiveScene(Scene* scene) {
    if (scene && !scene->isLibrary()) m_Active = scene;
}

void Engine::UnloadSceneNow(Scene& scene) {
    // Services are told first, while the scene's objects still exist.
    for (auto& service : m_Services)
        if (service) service->OnSceneUnloading(scene);
    // Roots newest first; each root takes its children with it.
    while (!scene.objects().empty()) {
        GameObject* root = nullptr;
        for (size_t i = scene.objects().size(); i-- > 0;)
            if (!scene.objects()[i]->transform()->parent()) {
                root = scene.objects()[i].get();
                break;
            }
        // Objects without any root would otherwise keep this loop running forever.
        if (!root) break;
        DestroyNow(*root);
    }
    scene.SetLoadedInternal(false);
    m_LoadedOrder.erase(std::remove(m_LoadedOrder.begin(), m_LoadedOrder.end(), &scene),
                        m_LoadedOrder.end());
    // The oldest scene still loaded takes over as the active one.
    if (m_Active == &scene) m_Active = m_LoadedOrder.empty() ? nullptr : m_LoadedOrder.front();
    m_Components->Compact();
    for (size_t i = 0; i < m_Scenes.size(); ++i)
        if (m_Scenes[i].get() == &scene) {
            // This frees the scene, so the reference must not be used from here on.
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
    // Read before the move, so OnActivityChanged can compare it with the state in the new scene
    // and act only on a real change.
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
    // Set before any callback, so a Quit called from one returns at once.
    m_Quitting = true;
    // Gathered first, because a callback may create or destroy objects and change the lists being
    // walked. A component that is gone by its turn reads as null and is skipped.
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

// Counts children as well as roots in the loaded scenes, but not the templates.
size_t Engine::ObjectCount() const {
    size_t n = 0;
    for (Scene* s : m_LoadedOrder)
        n += s->objects().size();
    return n;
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
    // The float is coarser than the clock: past 262144 s neighbouring floats lie 0.03125 s apart,
    // so two reads one 1/72 s frame apart can be equal.
    return static_cast<float>(Engine::Current().time().time);
}
float unscaledTime() {
    return static_cast<float>(Engine::Current().time().unscaledTime);
}
float fixedDeltaTime() {
    return Engine::Current().settings().fixedDeltaTime;
}
float timeScale() {
    return Engine::Current().time().timeScale;
}
void SetTimeScale(float scale) {
    // A negative scale becomes 0, so game time can stop but not run backwards.
    Engine::Current().time().timeScale = scale < 0 ? 0 : scale;
}
// A sum of frame times rather than a clock reading, so it does not move within a frame.
double realtimeSinceStartup() {
    return Engine::Current().time().realtimeSinceStartup;
}
float timeSinceLevelLoad() {
    return static_cast<float>(Engine::Current().time().timeSinceLevelLoad);
}
int64_t frameCount() {
    return Engine::Current().time().frameCount;
}
}  // namespace Time
