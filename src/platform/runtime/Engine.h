// The engine: scenes, the frame loop, time, routines and delayed calls, and the services the
// frame drives.
//
// One call Engine::Frame(dt) runs, in this order:
//   1. scene operations that completed (load-completion callbacks, active scene), pending Starts;
//   2. input systems (the headset state for this frame);
//   3. fixed steps paid from accumulated scaled time (at most maxFixedSteps per frame): each runs
//      FixedUpdate of all components, then the physics systems, then routines waiting for it;
//   4. Update of all components;
//   5. timed routines whose wait is over, then delayed calls whose time has come;
//   6. tweens, then animators, then navigation agents;
//   7. LateUpdate of all components;
//   8. routines waiting for the end of the frame;
//   9. deferred destruction.
// Starts come first so a component sees a complete scene before any of its updates; fixed steps
// come before Update so Update reads this frame's physics; routines run after Update so they see
// what the frame's logic decided; tweens and agents move things before LateUpdate so cameras and
// followers read final poses.
//
// One Engine exists at a time (Engine::Current()). Nothing may delete the engine from inside a
// frame. Systems are created on first use with System<T>() and live as long as the engine.
#pragma once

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
class GameObject;
class Object;
class Scene;
struct RoutineState;

// Where a system runs in the frame.
enum class Stage { Input, Physics, Tweens, Animators, Navigation, Count };

class System {
  public:
    virtual ~System() = default;
    virtual void Run() = 0;
    // Called just before the objects of an unloading scene are destroyed.
    virtual void OnSceneUnloading(Scene&) {}
};

struct EngineSettings {
    float fixedDeltaTime = 0.02f;
    int maxFixedSteps = 8;
    float frameTime = 1.0f / 72.0f;  // headless frame time
    std::string version = "0.0.0";
};

struct TimeState {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float time = 0;
    float unscaledTime = 0;
    float fixedTime = 0;
    float timeScale = 1;
    double realtimeSinceStartup = 0;
    float timeSinceLevelLoad = 0;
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

    static Engine& Current();
    static Engine* TryCurrent();

    const EngineSettings& settings() const { return m_Settings; }
    EngineSettings& mutableSettings() { return m_Settings; }
    TimeState& time() { return m_Time; }
    RandomGenerator& random() { return m_Random; }

    // Runs one frame of `dt` real seconds (the settings' frame time when omitted).
    void Frame(float dt);
    void Frame() { Frame(m_Settings.frameTime); }
    // Which step of the frame is running (0 outside a frame).
    int CurrentStep() const { return m_Step; }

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

    // Systems.
    template <class T>
    T& System() {
        for (auto& s : m_Systems)
            if (auto* t = dynamic_cast<T*>(s.system.get())) return *t;
        auto owned = std::make_unique<T>();
        T& ref = *owned;
        m_Systems.push_back({T::kStage, std::move(owned)});
        return ref;
    }
    template <class T>
    T* FindSystem() const {
        for (auto& s : m_Systems)
            if (auto* t = dynamic_cast<T*>(s.system.get())) return t;
        return nullptr;
    }

    // Application quit: OnApplicationQuit on every component, then the quit hooks (store save).
    void Quit();
    bool IsQuitting() const { return m_Quitting; }
    void AddQuitHook(std::function<void()> fn) { m_QuitHooks.push_back(std::move(fn)); }

    // Grows, process-wide, whenever objects become active in the hierarchy or a component joins
    // an active object: a search for active components that found nothing finds nothing until
    // it changes, so lookups of an absent manager need not walk the scenes again.
    static uint64_t PopulationStamp() { return s_PopulationStamp; }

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
    static inline uint64_t s_PopulationStamp = 0;
    friend struct RoutineOps;
    struct PhaseList;
    struct Scheduler;
    struct Invokes;
    struct SystemEntry {
        Stage stage;
        std::unique_ptr<platform::System> system;
    };

    void RunStarts();
    void RunPhase(int phase);
    void RunSystems(Stage stage);
    void ResumeRoutines(int step);
    void RunInvokes();
    void RunDeferredDestruction();
    void Awaken(GameObject& root);
    void AwakenRoots(GameObject* const* roots, size_t count);
    void DisableHierarchy(GameObject& object);
    void MakeLive(Component& c);
    void MakeDead(Component& c);
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& component);

    EngineSettings m_Settings;
    TimeState m_Time;
    RandomGenerator m_Random;
    int m_Step = 0;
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
        float due;
        Object* object;
        uint32_t slot, generation;
    };
    std::vector<DelayedDestroy> m_DelayedDestroy;
    std::unique_ptr<Scheduler> m_Scheduler;
    std::unique_ptr<Invokes> m_Invokes;
    RoutineState* m_RunningRoutine = nullptr;
    std::vector<SystemEntry> m_Systems;
    std::vector<std::function<void()>> m_QuitHooks;
    std::deque<std::vector<Component*>> m_AwakenScratch;  // deque: nesting keeps references valid
    size_t m_AwakenDepth = 0;
};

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
