// Tween handles: small values that name one running tween (or sequence) of the TweenManager.
//
// A handle holds a pool index and a serial number; once the tween is killed (by Kill, by
// completing with auto-kill, or because its target was destroyed) every copy of the handle reads
// inactive and every call on it does nothing. A default-constructed handle is inactive. Handles
// never dangle, so they can be kept in components, statics and captures.
//
// Settings (ease, delay, loops, relative, update type, callbacks, id, target) are meant to be set
// right after creation, before the tween's first update; a relative end or a delay set later is
// honoured only if the tween has not started yet. Times are in seconds.
//
// Callbacks run on the main thread inside the tween update (step 6 of the frame) or inside the
// control call that caused them (Complete, Kill, KillAll...). A callback may create, kill,
// complete or reconfigure any tween, itself included.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/tween/Ease.h"

namespace platform {

class Object;

// What happens at the end of each loop: start again, come back, or carry on from the end.
enum class LoopType : uint8_t { Restart, Yoyo, Incremental };

struct TweenId {
    uint32_t index = 0;
    uint32_t serial = 0;  // 0 never names a tween
    bool operator==(const TweenId&) const = default;
};

namespace detail {

// The settings and controls shared by Tween and Sequence; setters return the handle's own type
// so calls chain.
template <class Self>
class TweenControls {
  public:
    TweenControls() = default;
    explicit TweenControls(TweenId id) : m_Id(id) {}

    TweenId id() const { return m_Id; }

    // Settings.
    Self& SetEase(Ease ease, float overshoot = kDefaultOvershoot);
    Self& SetEase(EaseCurve curve);
    Self& SetDelay(float seconds);
    // loops: number of plays (1 = once); -1 loops forever.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart);
    // The end value is an offset from the start value read when the tween starts.
    Self& SetRelative(bool relative = true);
    // true: runs on unscaled (real) time and keeps moving at time scale 0.
    Self& SetUpdate(bool independentOfTimeScale);
    // false: the tween stays alive (paused at its end) after completing, for Rewind or Restart.
    Self& SetAutoKill(bool autoKill);
    Self& SetId(std::string id);
    Self& SetId(int id);
    // The object the tween belongs to: control by target finds it, and the tween dies with it.
    Self& SetTarget(Object* target);

    // Callbacks. OnStart: first time it moves, after the delay. OnUpdate: each update that moved
    // it. OnStepComplete: end of each loop. OnComplete: end of the last loop (never on Kill).
    // OnKill: when it dies for any reason.
    Self& OnStart(std::function<void()> fn);
    Self& OnUpdate(std::function<void()> fn);
    Self& OnStepComplete(std::function<void()> fn);
    Self& OnComplete(std::function<void()> fn);
    Self& OnKill(std::function<void()> fn);

    // Control. Tweens nested in a sequence are controlled through the sequence; these calls
    // do nothing on them.
    // Kill never fires OnComplete; with complete=true the tween first jumps to its end
    // (firing OnComplete) and is then killed.
    void Kill(bool complete = false);
    // Jumps to the end and fires OnComplete (then OnKill with auto-kill). withCallbacks: a
    // sequence also fires the callbacks of the nested tweens and callbacks it passes over.
    // Tweens that loop forever cannot complete; the call does nothing.
    void Complete(bool withCallbacks = false);
    void Pause();
    void Play();
    void TogglePause();
    // Back to the start values (silently), then plays again.
    void Restart(bool includeDelay = true);
    // Back to the start values (silently) and paused.
    void Rewind(bool includeDelay = true);
    // Seeks silently to `time` seconds after the delay, loops included; seeking to the end
    // completes the tween (auto-kill then kills it at the next update, firing OnKill).
    void Goto(float time, bool andPlay = false);

    // State. A tween that completed with auto-kill is dead: it reads inactive and not complete
    // (OnComplete is the way to hear of it).
    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const;
    // 0..1 of the whole tween (includeLoops) or of the current loop.
    float ElapsedPercentage(bool includeLoops = true) const;
    float Elapsed(bool includeLoops = true) const;
    // Duration of one loop, or of all loops (infinite loops: -1); the delay is not included.
    float Duration(bool includeLoops = true) const;
    int CompletedLoops() const;
    float Delay() const;

    explicit operator bool() const { return IsActive(); }
    bool operator==(const TweenControls&) const = default;

  protected:
    Self& self() { return static_cast<Self&>(*this); }
    TweenId m_Id;
};

}  // namespace detail

class Tween : public detail::TweenControls<Tween> {
  public:
    using TweenControls::TweenControls;
};

extern template class detail::TweenControls<Tween>;

}  // namespace platform
