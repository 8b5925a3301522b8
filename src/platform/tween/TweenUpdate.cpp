/*
 * Moves tweens through time: each frame Run takes the top-level tweens in order, Advance spends
 * their delay, and MoveTo brings one to an absolute time, which Apply turns into a value written
 * to the target. For a sequence, MoveTo goes through MoveSequence, which walks the loops,
 * SequencePass, which walks one stretch of a loop, and DriveChild, which calls MoveTo on a child,
 * so nesting is plain recursion. Start values are read on the first move. A callback may change
 * the tween being moved, so code that continues after one compares `stamp` and unwinds with false.
 */
#include <algorithm>
#include <cmath>

#include "platform/runtime/Log.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/TweenRecord.h"

namespace platform {

namespace {

// Frame times are floats; a tween whose remaining time is below this is at its end, so a 1 s
// tween at 1/72 s frames ends on frame 72 whatever the rounding of the sum.
constexpr double kTimeEpsilon = 1e-5;

Quaternion QuatPow(const Quaternion& q, int n) {
    if (n == 0) return math::Identity();
    return glm::angleAxis(glm::angle(q) * static_cast<float>(n), glm::axis(q));
}

// `t` is not limited, so an overshooting ease turns past `b`. The slerp takes the shorter way
// round, and the result is normalized because for nearly equal inputs glm blends linearly, which
// loses unit length.
Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    return glm::normalize(glm::slerp(a, b, t));
}

// A damped oscillation over u in [0, 1]: `halfWaves` swings, the first towards the punch,
// shrinking linearly to rest at u = 1. Swings to the far side are scaled by the elasticity.
float PunchWave(float u, int halfWaves, float elasticity) {
    // With two half-waves, u = 0.25 gives 1 * 0.75 = 0.75 and u = 0.75 gives -1 * 0.25 = -0.25,
    // which the elasticity then scales.
    const float v = std::sin(math::kPi * static_cast<float>(halfWaves) * u) * (1.0f - u);
    return v < 0 ? v * elasticity : v;
}

Vector3 PathAt(const std::vector<Vector3>& path, float u) {
    if (path.size() < 2) return Vector3(0);
    const float s = std::clamp(u, 0.0f, 1.0f) * static_cast<float>(path.size() - 1);
    // Five points and u = 0.6 give s = 2.4: 0.4 of the way from point 2 to point 3. At u = 1 the
    // cap keeps k + 1 inside the path, and the fraction of 1 still returns the last point.
    const size_t k = std::min(static_cast<size_t>(s), path.size() - 2);
    return math::LerpUnclamped(path[k], path[k + 1], s - static_cast<float>(k));
}

Vector4 Merge(const Vector4& current, const Vector4& value, uint8_t mask) {
    Vector4 out = current;
    for (int i = 0; i < 4; ++i)
        if (mask & (1u << i)) out[i] = value[i];
    return out;
}

Vector4 ToV4(float v) {
    return {v, 0, 0, 0};
}
Vector4 ToV4(int v) {
    return {static_cast<float>(v), 0, 0, 0};
}
Vector4 ToV4(const Vector2& v) {
    return {v.x, v.y, 0, 0};
}
Vector4 ToV4(const Vector3& v) {
    return {v.x, v.y, v.z, 0};
}
Vector4 ToV4(const Vector4& v) {
    return v;
}
Vector4 ToV4(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

template <class T>
T FromV4(const Vector4& v) {
    if constexpr (std::is_same_v<T, float>) {
        return v.x;
    } else if constexpr (std::is_same_v<T, int>) {
        return math::RoundToInt(v.x);
    } else if constexpr (std::is_same_v<T, Vector2>) {
        return {v.x, v.y};
    } else if constexpr (std::is_same_v<T, Vector3>) {
        return {v.x, v.y, v.z};
    } else if constexpr (std::is_same_v<T, Vector4>) {
        return v;
    } else {
        return Color(v.x, v.y, v.z, v.w);
    }
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Update

void TweenManager::Run() {
    const TimeState& time = Engine::Current().time();
    const double scaled = time.deltaTime;
    const double unscaled = time.unscaledDeltaTime;
    // Tweens created by callbacks are appended behind `n` and wait for the next frame.
    const size_t n = m_Active.size();
    for (size_t i = 0; i < n; ++i) {
        TweenRecord& rec = *m_Records[m_Active[i]];
        if (rec.dead || rec.parent != kNoRecord) continue;
        // Checked ahead of `complete` and `playing`, so paused and finished tweens also die with
        // their target.
        if (TargetGone(rec)) {
            KillTree(rec);
            continue;
        }
        if (rec.complete) {
            if (rec.autoKill) KillTree(rec);
            continue;
        }
        if (!rec.playing) continue;
        const double dt = rec.realTime ? unscaled : scaled;
        if (dt > 0) Advance(rec, dt);
    }
    // Has to wait until the loop is over: it shrinks m_Active and releases records that the loop
    // may still refer to.
    Compact();
}

void TweenManager::Advance(TweenRecord& rec, double dt) {
    if (rec.before && rec.delayElapsed < rec.delay) {
        rec.delayElapsed += dt;
        if (rec.delayElapsed + kTimeEpsilon < rec.delay) return;
        // Time left over from the delay goes into the tween: a delay of 0.5 with 0.49 passed and a
        // step of 0.02 starts it at 0.01. When the epsilon ended the delay early, the difference
        // is negative and counts as 0.
        dt = std::max(0.0, rec.delayElapsed - rec.delay);
        rec.delayElapsed = rec.delay;
    }
    const double t = rec.before ? dt : rec.elapsed + dt;
    if (!MoveTo(rec, t, Mode::Callbacks)) return;
    if (rec.complete && rec.autoKill) KillTree(rec);
}

bool TweenManager::TargetGone(const TweenRecord& rec) const {
    if (rec.hasTarget && !rec.target) return true;
    // Transform tweens always have their transform as target; this also covers a target
    // replaced by SetTarget.
    switch (rec.kind) {
        case TweenKind::Sequence:
        case TweenKind::Callback:
        case TweenKind::Value:
            return false;
        default:
            return !rec.transform;
    }
}

bool TweenManager::MoveTo(TweenRecord& rec, double t, Mode mode) {
    const uint32_t stamp = rec.stamp;
    auto same = [&] { return !rec.dead && rec.stamp == stamp; };
    const double span = rec.Span();
    if (t < 0) t = 0;
    // The snap makes completion exact. An endless tween has an infinite span and is never caught
    // here; a zero-length one has span 0 and ends on its first move.
    if (t >= span - kTimeEpsilon) t = span;
    const bool fresh = rec.before;
    const double oldT = fresh ? 0.0 : rec.elapsed;
    // Repeating the same time does nothing, not even onUpdate, so a sequence can drive its
    // finished children again without effect. A fresh tween passes even at t = 0, since its start
    // value is still to be written.
    if (!fresh && t == oldT) return true;

    // Reading the start values on the first move lets a tween that has a delay, or sits later in a
    // sequence, start from what earlier tweens left.
    if (!rec.startupDone) Startup(rec);
    rec.before = false;
    if (mode == Mode::Callbacks && !rec.startFired) {
        rec.startFired = true;
        CallTweenCallback(rec.onStart);
        if (!same()) return false;
    }

    const bool wasComplete = rec.complete;
    if (rec.IsSequence()) {
        if (!MoveSequence(rec, oldT, fresh, t, mode)) return false;
        rec.elapsed = t;
        rec.complete = t >= span;
        if (mode == Mode::Callbacks) {
            CallTweenCallback(rec.onUpdate);
            if (!same()) return false;
        }
    } else {
        rec.elapsed = t;
        rec.complete = t >= span;
        int loop;
        double pos;
        rec.Locate(t, loop, pos);
        Apply(rec, loop, rec.duration > 0 ? float(pos / rec.duration) : 1.0f);
        if (mode == Mode::Callbacks) {
            CallTweenCallback(rec.onUpdate);
            if (!same()) return false;
            if (t > oldT || fresh) {
                // One call per finished loop: one-second loops moved from 0.9 to 2.1 count from 0
                // to 2 and fire twice. A fresh tween counts from 0 because LoopsDone already
                // reports 1 for a zero-length one.
                const int from = fresh ? 0 : rec.LoopsDone(oldT);
                for (int k = from, to = rec.LoopsDone(t); k < to; ++k) {
                    CallTweenCallback(rec.onStepComplete);
                    if (!same()) return false;
                }
            }
        }
    }
    // Fires on the change to complete, so a tween taken back before its end and played again
    // reports completion again.
    if (rec.complete && !wasComplete && mode == Mode::Callbacks) {
        CallTweenCallback(rec.onComplete);
        if (!same()) return false;
    }
    return true;
}

bool TweenManager::SequencePass(TweenRecord& seq, int loop, double fromPos, double toPos,
                                Mode mode) {
    const uint32_t stamp = seq.stamp;
    const bool backward = seq.loopType == LoopType::Yoyo && loop % 2 == 1;
    // The sequence's ease maps the loop's time to timeline time.
    auto timeline = [&](double pos) {
        float x = seq.duration > 0 ? float(pos / seq.duration) : 1.0f;
        if (backward) x = 1.0f - x;
        return double(seq.duration) * EaseOf(seq, x);
    };
    // In a two-second linear yoyo, loop 1 moving from 0 to 0.5 becomes timeline 2 to 1.5, so the
    // direction is judged after the mapping.
    double at = timeline(fromPos);
    const double to = timeline(toPos);
    const bool forward = to >= at;
    const size_t n = seq.entries.size();
    // Each cut lands on a distinct start or end, so there are at most 2n + 1 rounds.
    for (size_t round = 0; round <= 2 * n; ++round) {
        // A long step is cut at every start and end it passes, so callbacks fire in timeline
        // order; a silent seek needs only the final state.
        double next = to;
        if (mode == Mode::Callbacks) {
            for (const SequenceEntry& e : seq.entries) {
                const TweenRecord& child = *m_Records[e.record];
                const double ends[2] = {e.start, e.start + child.delay + child.Span()};
                // Picks the nearest boundary strictly past `at`, so each round makes progress.
                // Children at 0 to 0.3 and 0.3 to 0.8 cut a step from 0 to 1 into rounds ending at
                // 0.3, 0.8 and 1.
                for (double b : ends)
                    if (forward ? (b > at && b < next) : (b < at && b > next)) next = b;
            }
        }
        // Forward the children are driven in timeline order, backward in reverse, so tweens of
        // one property hand over to each other in the right order.
        for (size_t i = 0; i < n; ++i) {
            const SequenceEntry& e = seq.entries[forward ? i : n - 1 - i];
            // Each round drives the whole list: children already at the right time return early,
            // and those not yet reached are put back before their start.
            DriveChild(*m_Records[e.record], next - e.start, mode);
            if (seq.dead || seq.stamp != stamp) return false;
        }
        if (next == to) return true;
        at = next;
    }
    return true;
}

void TweenManager::DriveChild(TweenRecord& child, double rel, Mode mode) {
    if (child.dead) return;
    if (TargetGone(child)) {
        KillTree(child);
        return;
    }
    const double t = rel - child.delay;
    if (t < 0) {
        ResetToBefore(child);
        return;
    }
    // The result is dropped: a callback that redirected just the child does not stop the sequence,
    // which watches its own stamp.
    MoveTo(child, t, mode);
}

// Goes from last to first so that the earliest tween of a property writes last. With x going 0 to
// 5 and then 5 to 8, the resets write 5 and then 0.
void TweenManager::ResetChildren(TweenRecord& seq) {
    for (size_t i = seq.entries.size(); i-- > 0;) {
        TweenRecord& child = *m_Records[seq.entries[i].record];
        if (!child.dead) ResetToBefore(child);
    }
}

// Writes the start values back and marks the tween as not reached. startupDone and startFired stay
// set, so a replay uses the recorded start values and does not fire onStart a second time.
void TweenManager::ResetToBefore(TweenRecord& rec) {
    if (rec.before) return;
    if (rec.startupDone && !TargetGone(rec)) {
        if (rec.IsSequence())
            ResetChildren(rec);
        else
            Apply(rec, 0, 0.0f);
    }
    rec.before = true;
    rec.elapsed = 0;
    rec.complete = false;
    rec.seqLoop = 0;
    rec.seqPos = 0;
}

bool TweenManager::MoveSequence(TweenRecord& seq, double oldT, bool fresh, double t, Mode mode) {
    const uint32_t stamp = seq.stamp;
    auto same = [&] { return !seq.dead && seq.stamp == stamp; };
    const double span = seq.Span();
    int k = fresh ? 0 : seq.seqLoop;
    double p = fresh ? 0.0 : seq.seqPos;
    int kn;
    double pn;
    seq.Locate(t, kn, pn);

    if (t < oldT && kn != k) {
        // Seeking back across loops: replay from the start (silently, it is a seek).
        ResetChildren(seq);
        k = 0;
        p = 0;
        mode = Mode::Silent;
    }
    while (k < kn) {
        if (!SequencePass(seq, k, p, seq.duration, mode)) return false;
        if (mode == Mode::Callbacks) {
            CallTweenCallback(seq.onStepComplete);
            if (!same()) return false;
        }
        ++k;
        p = 0;
        // A loop that plays forward starts from the start values; a yoyo's backward loop
        // starts where the forward one ended.
        if (!(seq.loopType == LoopType::Yoyo && k % 2 == 1)) ResetChildren(seq);
        seq.seqLoop = k;
        seq.seqPos = 0;
    }
    if (!SequencePass(seq, k, p, pn, mode)) return false;
    seq.seqLoop = k;
    seq.seqPos = pn;
    // Locate puts the end into the last loop, so the while loop does not count it: with three
    // loops of 1 s, t = 3 gives loop 2 at position 1, two steps fire above and the third here.
    if (t >= span && oldT < span && mode == Mode::Callbacks) {
        CallTweenCallback(seq.onStepComplete);
        if (!same()) return false;
    }
    return true;
}

void TweenManager::Startup(TweenRecord& rec) {
    rec.startupDone = true;
    Transform* tr = rec.transform.Get();
    switch (rec.kind) {
        case TweenKind::Sequence:
        case TweenKind::Callback:
            return;
        case TweenKind::Value:
            if (!rec.fixedStart)
                std::visit(
                    [&](auto& access) {
                        if constexpr (!std::is_same_v<std::decay_t<decltype(access)>,
                                                      std::monostate>) {
                            if (access.get) rec.start = ToV4(access.get());
                        }
                    },
                    rec.access);
            // A relative end is given as an offset and becomes absolute here; running this twice
            // would add the start twice.
            if (rec.relative) rec.end += rec.start;
            return;
        default:
            break;
    }
    if (!tr) return;
    switch (rec.kind) {
        case TweenKind::Position:
        case TweenKind::Jump:
            rec.start = Vector4(tr->position(), 0);
            if (rec.relative) rec.end += rec.start;
            break;
        case TweenKind::LocalPosition:
            rec.start = Vector4(tr->localPosition(), 0);
            if (rec.relative) rec.end += rec.start;
            break;
        case TweenKind::Scale:
            rec.start = Vector4(tr->localScale(), 0);
            if (rec.relative) rec.end += rec.start;
            break;
        case TweenKind::Rotation:
            rec.qStart = tr->rotation();
            // Multiplying on the right applies the relative turn in the object's own axes.
            if (rec.relative) rec.qEnd = rec.qStart * rec.qEnd;
            break;
        case TweenKind::LocalRotation:
            rec.qStart = tr->localRotation();
            if (rec.relative) rec.qEnd = rec.qStart * rec.qEnd;
            break;
        case TweenKind::LocalAxisAdd:
        case TweenKind::PunchRotation:
        case TweenKind::ShakeRotation:
            rec.qStart = tr->localRotation();
            break;
        case TweenKind::WorldAxisAdd:
            rec.qStart = tr->rotation();
            break;
        case TweenKind::LookAt:
            rec.qStart = tr->rotation();
            rec.qEnd = math::LookRotation(rec.param - tr->position(), rec.up, rec.qStart);
            break;
        case TweenKind::PunchPosition:
        case TweenKind::ShakePosition:
            rec.start = Vector4(tr->localPosition(), 0);
            break;
        case TweenKind::PunchScale:
        case TweenKind::ShakeScale:
            rec.start = Vector4(tr->localScale(), 0);
            break;
        default:
            break;
    }
}

float TweenManager::EaseOf(const TweenRecord& rec, float x) const {
    return rec.customEase ? rec.customEase(x) : EaseEvaluate(rec.ease, x, rec.overshoot);
}

void TweenManager::Apply(TweenRecord& rec, int loop, float x) {
    if (rec.kind == TweenKind::Sequence || rec.kind == TweenKind::Callback) return;
    if (rec.loopType == LoopType::Yoyo && loop % 2 == 1) x = 1.0f - x;
    const float e = EaseOf(rec, x);
    // Incremental loops stack the whole distance: start 0, end 10, loop 2 and e = 0.5 give 2.5
    // steps and a value of 25.
    const float steps = rec.loopType == LoopType::Incremental ? float(loop) + e : e;
    const int whole = rec.loopType == LoopType::Incremental ? loop : 0;
    const Vector4 value = rec.start + (rec.end - rec.start) * steps;

    if (rec.kind == TweenKind::Value) {
        std::visit(
            [&](auto& access) {
                using A = std::decay_t<decltype(access)>;
                if constexpr (!std::is_same_v<A, std::monostate>) {
                    using T = std::decay_t<decltype(access.get())>;
                    if (!access.set) return;
                    // Components outside the mask are read at the moment of writing, so another
                    // tween may animate them meanwhile. Without a getter all components are
                    // written.
                    if (rec.mask != 0xF && access.get)
                        access.set(FromV4<T>(Merge(ToV4(access.get()), value, rec.mask)));
                    else
                        access.set(FromV4<T>(value));
                }
            },
            rec.access);
        return;
    }

    Transform* tr = rec.transform.Get();
    if (!tr) return;
    auto masked = [&](const Vector3& current) {
        return Vector3(Merge(Vector4(current, 0), value, rec.mask));
    };
    // Punches and shakes are kept within their range: past 1 the punch's decay would turn negative
    // and the swing would grow again.
    const float u = std::clamp(e, 0.0f, 1.0f);
    switch (rec.kind) {
        case TweenKind::Position:
            tr->SetPosition(masked(tr->position()));
            break;
        case TweenKind::LocalPosition:
            tr->SetLocalPosition(masked(tr->localPosition()));
            break;
        case TweenKind::Scale:
            tr->SetLocalScale(masked(tr->localScale()));
            break;
        case TweenKind::Rotation:
        case TweenKind::LookAt:
        case TweenKind::LocalRotation: {
            Quaternion q = SlerpUnclamped(rec.qStart, rec.qEnd, e);
            // Turns on by the finished loops: at loop 1 with e = 0 this yields qEnd, where loop 0
            // stopped.
            if (whole) q = QuatPow(rec.qEnd * glm::inverse(rec.qStart), whole) * q;
            if (rec.kind == TweenKind::LocalRotation)
                tr->SetLocalRotation(q);
            else
                tr->SetRotation(q);
            break;
        }
        case TweenKind::LocalAxisAdd:
            // Scaling the Euler angles instead of using a slerp lets 360 degrees or more make full
            // turns. Finished loops are a power of the whole turn, because angles on several axes
            // do not simply add up. A turn of 90 degrees about one axis at loop 2 and e = 0.5
            // gives 180 + 45 = 225.
            tr->SetLocalRotation(rec.qStart * QuatPow(math::Euler(rec.param), whole) *
                                 math::Euler(rec.param * e));
            break;
        case TweenKind::WorldAxisAdd:
            // The same parts multiplied in front of the start rotation, which makes the axes those
            // of the world.
            tr->SetRotation(math::Euler(rec.param * e) * QuatPow(math::Euler(rec.param), whole) *
                            rec.qStart);
            break;
        case TweenKind::PunchPosition:
        case TweenKind::PunchScale:
        case TweenKind::PunchRotation: {
            const Vector3 offset = rec.param * PunchWave(u, rec.count, rec.elasticity);
            if (rec.kind == TweenKind::PunchPosition)
                tr->SetLocalPosition(Vector3(rec.start) + offset);
            else if (rec.kind == TweenKind::PunchScale)
                tr->SetLocalScale(Vector3(rec.start) + offset);
            else
                tr->SetLocalRotation(rec.qStart * math::Euler(offset));
            break;
        }
        case TweenKind::ShakePosition:
            tr->SetLocalPosition(Vector3(rec.start) + PathAt(rec.path, u));
            break;
        case TweenKind::ShakeScale:
            tr->SetLocalScale(Vector3(rec.start) + PathAt(rec.path, u));
            break;
        case TweenKind::ShakeRotation:
            tr->SetLocalRotation(rec.qStart * math::Euler(PathAt(rec.path, u)));
            break;
        case TweenKind::Jump: {
            // The arcs follow plain time so every jump lasts as long; the ease shapes the
            // travel from start to end.
            const float phase = x * float(rec.count);
            // Each jump is a parabola over f: with two jumps, x = 0.25 gives phase 0.5, f = 0.5
            // and 4 * 0.25 = 1, so the full jumpPower is added to the eased height.
            const float f = phase - std::floor(phase);
            Vector3 p(value);
            if (x < 1.0f) p.y += rec.jumpPower * 4.0f * f * (1.0f - f);
            tr->SetPosition(p);
            break;
        }
        default:
            break;
    }
}

}  // namespace platform
