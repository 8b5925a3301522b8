// TweenManager: the engine system that owns and updates every tween and sequence.
//
// It runs at frame step 6 (FrameStep::Animation), first of its services, after routines and delayed
// calls and before animators and LateUpdate. Each update advances every playing top-level tween by
// the frame's scaled deltaTime (or unscaledDeltaTime for tweens set to real time), in creation
// order. Tweens created during the update (from callbacks) are updated from the next frame; tweens
// killed during it are skipped. A tween whose target reads destroyed is killed (OnKill, never
// OnComplete) before it would touch the target; unloading a scene kills the tweens whose target
// belongs to it, while the objects still exist (the engine's shutdown unloads every scene, so
// OnKill runs then too). Tweens keep running while their target is inactive.
//
// Records are pooled and vectors reserved: updating running tweens never allocates; creating a
// tween allocates only when the pool or a slot's vectors grow, and for callbacks too large for
// std::function's small buffer. Game code uses the functions of Tweens.h; the manager is found with
// Engine::Current().Service<TweenManager>().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/runtime/Engine.h"
#include "platform/tween/Tween.h"

namespace platform {

class Object;
class Scene;
struct TweenRecord;
enum class TweenKind : uint8_t;

class TweenManager final : public Service {
  public:
    static constexpr ServiceId kId = ServiceId::Tweens;
    static constexpr size_t kReservedEntries = 4;  // sequence entries every slot has room for

    TweenManager();
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The manager of the current engine, if one was created.
    static TweenManager* Current();

    void Run() override;
    void OnSceneUnloading(Scene& scene) override;

    // Control by target: a tween matches when its target is `target` or a component of it, or
    // (for sequences) when a nested tween matches. Each returns how many tweens it acted on.
    int KillAll();
    int KillAll(const Object& target, bool complete = false);
    int CompleteAll(const Object& target, bool withCallbacks = false);
    int KillById(std::string_view id, bool complete = false);
    int KillById(int id, bool complete = false);
    int CompleteById(std::string_view id, bool withCallbacks = false);
    int CompleteById(int id, bool withCallbacks = false);
    int PauseAll(const Object& target);
    int PlayAll(const Object& target);
    // Puts the matching tweens back to their start values (before their delay), paused.
    int RewindAll(const Object& target);
    // Alive top-level tweens (nested ones live inside their sequence and are not counted).
    int ActiveCount() const;
    bool IsTweening(const Object& target) const;
    // Records in the pool, alive or free (for tests and benchmarks).
    size_t PoolSize() const { return m_Records.size(); }

    // Internal interface of the tween sources.
    TweenRecord& Create(TweenKind kind, float duration, TweenId& id);
    TweenRecord* Find(TweenId id);
    const TweenRecord* Find(TweenId id) const;
    TweenRecord& At(uint32_t index) { return *m_Records[index]; }
    void Kill(TweenRecord& rec, bool complete);
    void Complete(TweenRecord& rec, bool withCallbacks);
    void Goto(TweenRecord& rec, double time, bool andPlay);
    void Rewind(TweenRecord& rec, bool includeDelay);
    bool AddToSequence(TweenRecord& seq, TweenId child, float at, bool prepend);
    void AddCallbackToSequence(TweenRecord& seq, float at, std::function<void()> fn);
    void AddIntervalToSequence(TweenRecord& seq, float seconds, bool prepend);

  private:
    enum class Mode { Silent, Callbacks };

    bool TargetMatches(const TweenRecord& rec, const Object& target) const;
    bool TargetGone(const TweenRecord& rec) const;
    void Advance(TweenRecord& rec, double dt);
    // Moves a tween to `t` seconds after its delay. Returns false when a callback took the
    // tween elsewhere (killed, completed, rewound): the caller stops touching it.
    bool MoveTo(TweenRecord& rec, double t, Mode mode);
    bool MoveSequence(TweenRecord& seq, double oldT, bool fresh, double t, Mode mode);
    bool SequencePass(TweenRecord& seq, int loop, double fromPos, double toPos, Mode mode);
    void DriveChild(TweenRecord& child, double rel, Mode mode);
    void ResetChildren(TweenRecord& seq);
    void ResetToBefore(TweenRecord& rec);
    void Startup(TweenRecord& rec);
    void Apply(TweenRecord& rec, int loop, float x);
    float EaseOf(const TweenRecord& rec, float x) const;
    bool CompleteInternal(TweenRecord& rec, bool withCallbacks);
    void KillTree(TweenRecord& rec);
    void KillInScene(TweenRecord& rec, const Scene& scene);
    void Release(uint32_t index);
    void Compact();

    std::vector<std::unique_ptr<TweenRecord>> m_Records;
    std::vector<uint32_t> m_Free;
    std::vector<uint32_t> m_Active;  // top-level records, creation order
};

}  // namespace platform
