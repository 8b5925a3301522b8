// The pooled state of one tween, shared by the tween sources only (not for game code).
//
// Records live in the TweenManager's pool and never move, so a record can be held by reference
// while callbacks run. A record is reused only after the manager has released it, at the end of
// an update, never while any callback of it may still be running.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "platform/math/Math.h"
#include "platform/object/Object.h"
#include "platform/object/Transform.h"
#include "platform/tween/Tween.h"

namespace platform {

enum class TweenKind : uint8_t {
    Sequence,
    Callback,  // no value: delayed calls, sequence callbacks
    Value,     // through getter/setter (or a setter alone for virtual tweens)
    Position,
    LocalPosition,
    Scale,
    Rotation,
    LocalRotation,
    LocalAxisAdd,  // start * Euler(delta * e): turns in the object's own axes
    WorldAxisAdd,  // Euler(delta * e) * start: turns in world axes
    LookAt,
    PunchPosition,
    PunchScale,
    PunchRotation,
    ShakePosition,
    ShakeRotation,
    ShakeScale,
    Jump,
};

// Getter/setter pairs for value tweens; a missing getter means the start value is given.
template <class T>
struct Access {
    std::function<T()> get;
    std::function<void(T)> set;
};
using ValueAccess = std::variant<std::monostate, Access<float>, Access<int>, Access<Vector2>,
                                 Access<Vector3>, Access<Vector4>, Access<Color>>;

inline constexpr uint32_t kNoRecord = std::numeric_limits<uint32_t>::max();

struct SequenceEntry {
    uint32_t record;
    float start;
};

struct TweenRecord {
    // Identity and pool state.
    uint32_t serial = 0;  // 0: free
    uint32_t index = 0;   // own slot in the pool
    uint32_t parent = kNoRecord;
    // Bumped by every control call, so an update can tell that a callback took the tween
    // elsewhere (killed, completed, rewound) and stop touching it.
    uint32_t stamp = 0;
    TweenKind kind = TweenKind::Callback;
    bool dead = false;

    // Settings.
    float duration = 0;
    float delay = 0;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    float overshoot = kDefaultOvershoot;
    EaseCurve customEase;
    bool relative = false;
    bool realTime = false;
    bool autoKill = true;
    Ref<Object> target;
    bool hasTarget = false;
    bool hasStringId = false;
    bool hasIntId = false;
    std::string stringId;
    int intId = 0;

    // Callbacks.
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

    // Play state. `before`: not yet moved since the last reset (still in its delay, or never
    // reached by its sequence). `elapsed`: seconds after the delay, loops included.
    bool playing = true;
    bool before = true;
    bool startupDone = false;
    bool startFired = false;
    bool complete = false;
    double delayElapsed = 0;
    double elapsed = 0;

    // Values. Vector-like values (float, int, vectors, colours) use the first components of
    // `start`/`end`; `mask` picks the components a tween writes (single axes, alpha only).
    Vector4 start{0}, end{0};
    Quaternion qStart{1, 0, 0, 0}, qEnd{1, 0, 0, 0};
    uint8_t mask = 0xF;
    bool fixedStart = false;  // the start was given (virtual tweens)
    Ref<Transform> transform;
    ValueAccess access;
    Vector3 param{0};  // punch vector, euler delta, look-at point / up
    Vector3 up{0, 1, 0};
    float elasticity = 1;
    float jumpPower = 0;
    int count = 0;              // punch half-waves, jumps
    std::vector<Vector3> path;  // shake offsets, precomputed at creation

    // Sequences.
    std::vector<SequenceEntry> entries;  // sorted by start, insertion order among equals
    float lastStart = 0;
    int seqLoop = 0;
    double seqPos = 0;

    bool IsSequence() const { return kind == TweenKind::Sequence; }
    // Loops as played: nested tweens that loop forever play once.
    int EffectiveLoops() const {
        if (loops == 0) return 1;
        if (loops < 0 && parent != kNoRecord) return 1;
        return loops;
    }
    // Seconds after the delay to the end; infinity when looping forever.
    double Span() const {
        if (duration <= 0) return 0;
        const int n = EffectiveLoops();
        return n < 0 ? std::numeric_limits<double>::infinity() : double(duration) * n;
    }
    // Which loop `t` falls in and where in it (pos in [0, duration]); the end of the last
    // loop belongs to that loop.
    void Locate(double t, int& loop, double& pos) const {
        if (duration <= 0) {
            loop = 0;
            pos = 0;
        } else if (t >= Span()) {
            loop = EffectiveLoops() - 1;
            pos = duration;
        } else {
            loop = static_cast<int>(std::floor(t / duration));
            pos = std::clamp(t - double(loop) * duration, 0.0, double(duration));
        }
    }
    // Loops finished at `t`; a zero-length tween counts one when it is done.
    int LoopsDone(double t) const {
        if (t >= Span()) return duration <= 0 ? 1 : EffectiveLoops();
        return static_cast<int>(std::floor(t / duration));
    }
};

// Calls a callback slot. The function is moved out for the call, so the callback may kill,
// complete or reconfigure its own tween (even replace this very callback) without destroying
// the code that is running.
inline void CallTweenCallback(std::function<void()>& slot) {
    if (!slot) return;
    std::function<void()> fn = std::move(slot);
    fn();
    if (!slot) slot = std::move(fn);
}

}  // namespace platform
