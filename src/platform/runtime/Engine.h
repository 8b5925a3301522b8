// The engine: scenes, the frame loop, time, routines and delayed calls, and the services the
// frame drives.
//
// One call Engine::Frame(dt) runs these steps (FrameStep), in this order:
//   1. Starts: scene operations that completed (load-completion callbacks, active scene), then
//      pending Starts;
//   2. Input: the input service (the headset state for this frame);
//   3. FixedSteps: fixed steps paid from accumulated scaled time (at most maxFixedSteps per
//      frame): each runs FixedUpdate of all components, then the physics service, then routines
//      waiting for it;
//   4. Update: Update of all components;
//   5. Routines: timed routines whose wait is over, then delayed calls whose time has come;
//   6. Animation: tweens, animators, presentation (particles, trails, videos), navigation
//      agents, then audio;
//   7. LateUpdate: LateUpdate of all components;
//   8. EndOfFrame: routines waiting for the end of the frame;
//   9. Destruction: deferred destruction.
// Starts come first so a component sees a complete scene before any of its updates; fixed steps
// come before Update so Update reads this frame's physics; routines run after Update so they see
// what the frame's logic decided; tweens and agents move things before LateUpdate so cameras and
// followers read final poses; audio comes last among the services, so a sound attached to a node
// reads the pose the node has for this frame.
//
// Services have fixed places (ServiceId, kServiceSteps): the step a service runs at, and within
// a step the order of ServiceId, whichever service was created first. Each sits in its own slot
// of the engine: Service<T>() and FindService<T>() read one array entry.
//
// One Engine exists at a time (Engine::Current()). Nothing may delete the engine from inside a
// frame. Services are created on first use with Service<T>() and live as long as the engine.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Coroutine.h"
#include "platform/runtime/Random.h"

namespace platform {

class Component;
class ComponentRegistry;
class GameObject;
class Object;
class Scene;
struct RoutineState;

// The steps of a frame, in the order they run (None: outside a frame).
enum class FrameStep : uint8_t {
    None,
    Starts,
    Input,
    FixedSteps,
    Update,
    Routines,
    Animation,
    LateUpdate,
    EndOfFrame,
    Destruction,
};
inline constexpr size_t kFrameStepCount = 10;
const char* FrameStepName(FrameStep step);

// Every engine service, in the order services of one step run.
enum class ServiceId : uint8_t {
    Scenes,
    Input,
    Physics,
    Tweens,
    Animators,
    Presentation,
    Navigation,
    Audio,
};
inline constexpr size_t kServiceCount = 8;
// The step each service runs at (None: it never runs by itself).
inline constexpr FrameStep kServiceSteps[kServiceCount] = {
    FrameStep::None,      FrameStep::Input,     FrameStep::FixedSteps, FrameStep::Animation,
    FrameStep::Animation, FrameStep::Animation, FrameStep::Animation,  FrameStep::Animation,
};
const char* ServiceName(ServiceId id);

// An engine service. Each type names its place: `static constexpr ServiceId kId`.
class Service {
  public:
    virtual ~Service() = default;
    // Its work at its step of the frame (a fixed step's work for the physics service).
    virtual void Run() {}
    // Called just before the objects of an unloading scene are destroyed.
    virtual void OnSceneUnloading(Scene&) {}
};

// Wall-clock microseconds of one frame's work, by step and by service, for --stats. The engine
// fills them only while a caller has set them; nothing in the game ever reads a clock.
struct FrameTimings {
    double steps[kFrameStepCount] = {};
    double services[kServiceCount] = {};
};

struct EngineSettings {
    float fixedDeltaTime = 0.02f;
    int maxFixedSteps = 8;
    float frameTime = 1.0f / 72.0f;  // headless frame time
    std::string version = "0.0.0";
};

// The clocks run in double precision: a float clock stops advancing by a 1/72 s frame past
// about 72 hours (its steps round to nothing), and an endless session or a soak must never stall.
// The game reads them as floats through Time::.
struct TimeState {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    double time = 0;
    double unscaledTime = 0;
    double fixedTime = 0;
    float timeScale = 1;
    double realtimeSinceStartup = 0;
    double timeSinceLevelLoad = 0;
    int64_t frameCount = 0;
    float fixedAccumulator = 0;
    bool inFixedStep = false;
};

class Engine {
  public:
    explicit Engine(EngineSettings settings = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current() { return *s_Current; }
    static Engine* TryCurrent() { return s_Current; }

    const EngineSettings& settings() const { return m_Settings; }
    EngineSettings& mutableSettings() { return m_Settings; }
    TimeState& time() { return m_Time; }
    // Live components by type (see ComponentRegistry.h).
    ComponentRegistry& components() { return *m_Components; }
    RandomGenerator& random() { return m_Random; }

    // Runs one frame of `dt` real seconds (the settings' frame time when omitted).
    void Frame(float dt);
    void Frame() { Frame(m_Settings.frameTime); }
    // Which step of the frame is running (None outside a frame).
    FrameStep CurrentStep() const { return m_Step; }
    // Fills `timings` during each frame from now on (nullptr: stop).
    void SetTimings(FrameTimings* timings) { m_Timings = timings; }

    // Scenes. The first world scene created becomes the base scene and the active scene.
    Scene& CreateScene(const std::string& name);
    Scene* FindScene(const std::string& name) const;
    const std::vector<Scene*>& LoadedScenes() const { return m_LoadedOrder; }
    Scene* ActiveScene() const { return m_Active; }
    void SetActiveScene(Scene* scene);
    Scene& Library() { return *m_Library; }
    // Destroys every object of the scene now (OnDisable, OnDestroy) and forgets the scene.
    void UnloadSceneNow(Scene& scene);
    // Moves a root object (with its children) into another loaded scene.
    void MoveGameObjectToScene(GameObject& object, Scene& scene);
    // Runs `fn` at step 1 of a later frame (never inside the current call).
    void QueueSceneOperation(std::function<void()> fn);
    void ResetTimeSinceLevelLoad() { m_Time.timeSinceLevelLoad = 0; }

    // Services: the engine's one T, created on first use, or nullptr when it was never made.
    template <class T>
    T& Service() {
        std::unique_ptr<platform::Service>& slot = m_Services[static_cast<size_t>(T::kId)];
        if (!slot) slot = std::make_unique<T>();
        return static_cast<T&>(*slot);
    }
    template <class T>
    T* FindService() const {
        return static_cast<T*>(m_Services[static_cast<size_t>(T::kId)].get());
    }

    // Per-engine state of the game's own systems (links between managers, what a level keeps):
    // one T per engine, default-constructed on first use, destroyed with the engine after its
    // objects, so nothing of one run leaks into the next. One array read.
    template <class T>
    T& State() {
        const size_t i = StateIndex<T>();
        if (i >= m_States.size()) m_States.resize(i + 1);
        StateSlot& slot = m_States[i];
        if (!slot.object) {
            slot.object = new T();
            slot.destroy = [](void* p) { delete static_cast<T*>(p); };
        }
        return *static_cast<T*>(slot.object);
    }

    // Process-wide values the game's rules make static (wave flags, handedness, stored arrows,
    // interaction points) go back to their start each time an engine is created: a run, or a
    // test, starts from them whatever ran before. Registration functions add the resets.
    static void AddStaticReset(void (*reset)());

    // Application quit: OnApplicationQuit on every component, then the quit hooks (store save).
    void Quit();
    bool IsQuitting() const { return m_Quitting; }
    void AddQuitHook(std::function<void()> fn) { m_QuitHooks.push_back(std::move(fn)); }

    // Lifecycle, called by GameObject and the loaders.
    void OnObjectCreated(GameObject& root);  // Awake + OnEnable of an active new hierarchy
    // The same for several new roots at once (a loaded scene): every Awake before any OnEnable.
    void OnObjectsCreated(const std::vector<GameObject*>& roots);
    void SetActive(GameObject& object, bool value);
    // After a move (reparenting, scene change): runs activation or deactivation as needed.
    void OnActivityChanged(GameObject& object, bool wasActive);
    void SetEnabled(Component& component, bool value);
    void RequestDestroy(Object& object);
    void RequestDestroy(Object& object, float delaySeconds);
    void OnComponentAdded(Component& component);
    // Removes a component from every engine list (called from ~Component).
    void ForgetComponent(Component& component);

    // Routines and delayed calls.
    uint64_t StartRoutine(Component& owner, Routine routine);
    void StopRoutine(uint64_t id);
    void StopRoutinesOf(const Component& owner);
    // Routines and delayed calls: what deactivation and destruction end.
    void StopOwnedWork(const Component& owner);
    bool IsRoutineRunning(uint64_t id) const;
    void AddInvoke(Component& owner, float delay, std::function<void()> fn, std::string name);
    void CancelInvokes(const Component& owner, const std::string* name);
    bool HasInvokes(const Component& owner, const std::string* name) const;

    // Counters for tests and --stats.
    size_t LiveRoutineCount() const;
    size_t ObjectCount() const;

    // Internal: the routine currently being resumed, for nested awaits.
    RoutineState* RunningRoutine() const { return m_RunningRoutine; }
    void SetWait(RoutineState& state);
    uint64_t StartChildRoutine(RoutineState& parent, Routine::Handle child, bool& completed);

  private:
    static inline Engine* s_Current = nullptr;
    static size_t NextStateIndex();
    template <class T>
    static size_t StateIndex() {
        static const size_t index = NextStateIndex();
        return index;
    }
    struct StateSlot {
        void* object = nullptr;
        void (*destroy)(void*) = nullptr;
    };
    friend struct RoutineOps;
    struct PhaseList;
    struct Scheduler;
    struct Invokes;

    void RunStarts();
    void RunPhase(int phase);
    void BeginStep(FrameStep step);
    void RunServices(FrameStep step);
    void ResumeRoutines(FrameStep step);
    void RunInvokes();
    void RunDeferredDestruction();
    void Awaken(GameObject& root);
    void AwakenRoots(GameObject* const* roots, size_t count);
    void DisableHierarchy(GameObject& object);
    void MakeLive(Component& c);
    void MakeDead(Component& c);
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& component);

    std::unique_ptr<ComponentRegistry> m_Components;  // first: it outlives every component
    EngineSettings m_Settings;
    TimeState m_Time;
    RandomGenerator m_Random;
    FrameStep m_Step = FrameStep::None;
    FrameTimings* m_Timings = nullptr;
    int64_t m_StepStart = 0;  // steady-clock nanoseconds, while timings are taken
    bool m_Quitting = false;

    std::vector<std::unique_ptr<Scene>> m_Scenes;
    std::vector<Scene*> m_LoadedOrder;
    Scene* m_Active = nullptr;
    std::unique_ptr<Scene> m_Library;
    std::vector<std::function<void()>> m_SceneOps;
    std::vector<std::function<void()>> m_SceneOpsRunning;

    std::unique_ptr<PhaseList> m_Phases[3];
    std::vector<Component*> m_PendingStarts;
    std::vector<Component*> m_StartsRunning;
    std::vector<Object*> m_PendingDestroy;
    std::vector<Object*> m_DestroyRunning;
    struct DelayedDestroy {
        double due;
        Object* object;
        uint32_t slot, generation;
    };
    std::vector<DelayedDestroy> m_DelayedDestroy;
    std::unique_ptr<Scheduler> m_Scheduler;
    std::unique_ptr<Invokes> m_Invokes;
    RoutineState* m_RunningRoutine = nullptr;
    std::array<std::unique_ptr<platform::Service>, kServiceCount> m_Services;
    std::vector<std::function<void()>> m_QuitHooks;
    std::vector<StateSlot> m_States;                      // by StateIndex<T>()
    std::deque<std::vector<Component*>> m_AwakenScratch;  // deque: nesting keeps references valid
    size_t m_AwakenDepth = 0;
};

// The current engine's service T, or nullptr when there is no engine or it never made one.
template <class T>
T* CurrentService() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->FindService<T>() : nullptr;
}

}  // namespace platform

// The game's clocks, read from the current engine.
namespace Time {
float deltaTime();  // scaled; the fixed step inside FixedUpdate
float unscaledDeltaTime();
float time();
float unscaledTime();
float fixedDeltaTime();
float timeScale();
void SetTimeScale(float scale);
double realtimeSinceStartup();
float timeSinceLevelLoad();
int64_t frameCount();
}  // namespace Time
