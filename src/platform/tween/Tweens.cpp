/*
 * Builds tween records inside the current engine's TweenManager and hands back their ids wrapped
 * in Tween or Sequence handles. The public functions choose a kind, an end value and sometimes a
 * component mask, then mostly go through a few helpers that call Create and fill in the returned
 * record by reference. Nothing is animated here: a record only describes the motion. Shakes are
 * worked out further than the rest, since their whole path is drawn from the engine's shared
 * random generator at creation. The kill, complete, pause, rewind and query functions at the end
 * forward straight to the manager.
 */
#include "platform/tween/Tweens.h"

#include <algorithm>
#include <cmath>

#include "platform/object/Transform.h"
#include "platform/runtime/Engine.h"
#include "platform/tween/TweenRecord.h"

namespace platform::tween {

namespace {

// Looked up on each call and not cached, so the functions here act on whichever engine is current
// at that moment and need one to exist.
TweenManager& Manager() {
    return Engine::Current().Service<TweenManager>();
}

// Common start of the transform tweens. The new id comes back through `id` while the record is
// returned by reference, so the caller can add the fields its kind needs before wrapping the id in
// a handle.
TweenRecord& TransformTween(TweenKind kind, Transform& transform, float duration, TweenId& id) {
    TweenRecord& rec = Manager().Create(kind, duration, id);
    rec.transform = Ref<Transform>(&transform);
    // The same object is stored twice: as a Transform for the animation and as a plain Object for
    // control by target. hasTarget is a separate flag, so the fact that a target was set does not
    // depend on what the reference later yields.
    rec.target = Ref<Object>(&transform);
    rec.hasTarget = true;
    return rec;
}

// Bit n of `mask` stands for component n, so 0x7 selects x, y and z. The fourth component of the
// end value is just padding here.
Tween Vector3Tween(TweenKind kind, Transform& transform, const Vector3& end, float duration,
                   uint8_t mask) {
    TweenId id;
    TweenRecord& rec = TransformTween(kind, transform, duration, id);
    rec.end = Vector4(end, 0);
    rec.mask = mask;
    return Tween(id);
}

// Puts the end value in one component and sets only that component's bit. For axis 1 and end 5 the
// vector is (0, 5, 0) and the mask 0x2; the zeros are not targets, because their bits are clear.
// `axis` must be 0, 1 or 2.
Tween AxisTween(TweenKind kind, Transform& transform, int axis, float end, float duration) {
    Vector3 v(0);
    v[axis] = end;
    return Vector3Tween(kind, transform, v, duration, uint8_t(1u << axis));
}

// For turns to an absolute orientation. The end is normalised once here, so a caller may pass a
// quaternion that has drifted from unit length.
Tween RotationTween(TweenKind kind, Transform& transform, const Quaternion& end, float duration) {
    TweenId id;
    TweenRecord& rec = TransformTween(kind, transform, duration, id);
    rec.qEnd = glm::normalize(end);
    return Tween(id);
}

// Keeps the angles as Euler degrees in `param` and does not build a quaternion, because a
// quaternion holds only an orientation and would lose whole turns.
Tween EulerTween(TweenKind kind, Transform& transform, const Vector3& euler, float duration) {
    TweenId id;
    TweenRecord& rec = TransformTween(kind, transform, duration, id);
    rec.param = euler;
    return Tween(id);
}

// Shared by the getter and setter tweens. T fixes which Access type the record holds, while the
// end value always travels as a Vector4 with unused components at zero. The default mask 0xF
// covers all four. No target is set here, unlike in TransformTween.
template <class T>
Tween ValueTween(std::function<T()> getter, std::function<void(T)> setter, Vector4 end,
                 float duration, uint8_t mask = 0xF) {
    TweenId id;
    TweenRecord& rec = Manager().Create(TweenKind::Value, duration, id);
    rec.access = Access<T>{std::move(getter), std::move(setter)};
    rec.end = end;
    rec.mask = mask;
    return Tween(id);
}

Tween PunchTween(TweenKind kind, Transform& transform, const Vector3& punch, float duration,
                 int vibrato, float elasticity) {
    TweenId id;
    TweenRecord& rec = TransformTween(kind, transform, duration, id);
    rec.param = punch;
    // Turns swings per second into a whole number for the entire tween: vibrato 10 over 0.5
    // seconds gives 5. The lower bound of 1 keeps a very short tween or a zero vibrato from ending
    // up with no swing.
    rec.count = std::max(1, math::RoundToInt(float(vibrato) * duration));
    rec.elasticity = math::Clamp01(elasticity);
    return Tween(id);
}

// A uniform height z with a uniform angle around the axis spreads directions evenly over the unit
// sphere; r is the radius of the circle at that height. The max keeps rounding from handing sqrt a
// negative number. It takes two draws from the generator.
Vector3 RandomDirection(RandomGenerator& rng) {
    const float z = rng.Range(-1.0f, 1.0f);
    const float a = rng.Range(0.0f, 2.0f * math::kPi);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

// `back` turned by up to `maxDegrees` about a random axis across it.
Vector3 Deviate(const Vector3& back, float maxDegrees, RandomGenerator& rng) {
    // A cross product with a nearly parallel vector is close to zero and cannot be normalised
    // reliably. Up is therefore used only while `back` is clearly not vertical, and Right
    // otherwise. `back` is expected to have unit length.
    const Vector3 helper = std::fabs(back.y) < 0.9f ? math::Up : math::Right;
    const Vector3 across = math::Normalize(math::Cross(back, helper));
    // Spinning `across` about `back` picks one of the perpendicular axes at random; the next step
    // then tilts `back` around it. The two draws sit in separate statements, which fixes their
    // order and keeps seeded runs repeatable.
    const Vector3 axis = math::AngleAxis(rng.Range(0.0f, 360.0f), back) * across;
    return math::Normalize(math::AngleAxis(rng.Range(-maxDegrees, maxDegrees), axis) * back);
}

// Offsets at evenly spaced keys from rest to rest; the tween runs through them linearly.
Tween ShakeTween(TweenKind kind, Transform& transform, float duration, const Vector3& strength,
                 int vibrato, float randomness, bool fadeOut) {
    TweenId id;
    TweenRecord& rec = TransformTween(kind, transform, duration, id);
    RandomGenerator& rng = Engine::Current().random();
    // At least two intervals, so that there is always one displaced key between the two resting
    // ones. With vibrato 10 and 0.5 seconds there are 5 intervals and 6 path points: rest, four
    // offsets, rest.
    const int keys = std::max(2, math::RoundToInt(float(vibrato) * duration));
    rec.path.reserve(size_t(keys) + 1);
    rec.path.push_back(Vector3(0));
    Vector3 dir = RandomDirection(rng);
    for (int k = 1; k < keys; ++k) {
        // The first offset keeps its fully random direction. Each later one starts from the
        // reverse of the one before, so the object swings across the rest point; randomness 0
        // gives a straight back and forth along one line.
        if (k > 1) dir = Deviate(-dir, std::clamp(randomness, 0.0f, 180.0f), rng);
        // Falls linearly with the key number: with 5 intervals the four offsets are scaled by 0.8,
        // 0.6, 0.4 and 0.2. The resting key pushed after the loop completes the series at 0.
        const float fade = fadeOut ? float(keys - k) / float(keys) : 1.0f;
        // Strength multiplies per component, so a zero in the vector keeps that axis still. A
        // direction of (0.6, 0.8, 0) with strength (2, 0, 0) and fade 0.8 gives (0.96, 0, 0).
        rec.path.push_back(dir * strength * fade);
    }
    rec.path.push_back(Vector3(0));
    return Tween(id);
}

}  // namespace

// The full-vector versions pass mask 0x7 and so drive x, y and z together, whereas the single-axis
// versions set one bit.
Tween Move(Transform& t, const Vector3& end, float d) {
    return Vector3Tween(TweenKind::Position, t, end, d, 0x7);
}
Tween MoveX(Transform& t, float end, float d) {
    return AxisTween(TweenKind::Position, t, 0, end, d);
}
Tween MoveY(Transform& t, float end, float d) {
    return AxisTween(TweenKind::Position, t, 1, end, d);
}
Tween MoveZ(Transform& t, float end, float d) {
    return AxisTween(TweenKind::Position, t, 2, end, d);
}
Tween LocalMove(Transform& t, const Vector3& end, float d) {
    return Vector3Tween(TweenKind::LocalPosition, t, end, d, 0x7);
}
Tween LocalMoveX(Transform& t, float end, float d) {
    return AxisTween(TweenKind::LocalPosition, t, 0, end, d);
}
Tween LocalMoveY(Transform& t, float end, float d) {
    return AxisTween(TweenKind::LocalPosition, t, 1, end, d);
}
Tween LocalMoveZ(Transform& t, float end, float d) {
    return AxisTween(TweenKind::LocalPosition, t, 2, end, d);
}

Tween Scale(Transform& t, const Vector3& end, float d) {
    return Vector3Tween(TweenKind::Scale, t, end, d, 0x7);
}
Tween Scale(Transform& t, float end, float d) {
    return Scale(t, Vector3(end), d);
}
Tween ScaleX(Transform& t, float end, float d) {
    return AxisTween(TweenKind::Scale, t, 0, end, d);
}
Tween ScaleY(Transform& t, float end, float d) {
    return AxisTween(TweenKind::Scale, t, 1, end, d);
}
Tween ScaleZ(Transform& t, float end, float d) {
    return AxisTween(TweenKind::Scale, t, 2, end, d);
}

Tween Rotate(Transform& t, const Quaternion& end, float d) {
    return RotationTween(TweenKind::Rotation, t, end, d);
}
// The angles become an orientation before the tween is made, so whole turns vanish: 450 degrees
// about Y ends at the same place as 90. Use the Add functions when the number of turns matters.
Tween Rotate(Transform& t, const Vector3& endEuler, float d) {
    return RotationTween(TweenKind::Rotation, t, math::Euler(endEuler), d);
}
Tween LocalRotate(Transform& t, const Quaternion& end, float d) {
    return RotationTween(TweenKind::LocalRotation, t, end, d);
}
Tween LocalRotate(Transform& t, const Vector3& endEuler, float d) {
    return RotationTween(TweenKind::LocalRotation, t, math::Euler(endEuler), d);
}
// The delta goes in as angles through EulerTween, so 720 degrees stays two turns. The kind alone
// separates this from the world axis version.
Tween LocalRotateAdd(Transform& t, const Vector3& eulerDelta, float d) {
    return EulerTween(TweenKind::LocalAxisAdd, t, eulerDelta, d);
}
Tween WorldRotateAdd(Transform& t, const Vector3& eulerDelta, float d) {
    return EulerTween(TweenKind::WorldAxisAdd, t, eulerDelta, d);
}
// Stores the point and the up vector, not a finished rotation, since the rotation depends on where
// the transform is when the tween starts.
Tween LookAt(Transform& t, const Vector3& worldPoint, float d, const Vector3& up) {
    TweenId id;
    TweenRecord& rec = TransformTween(TweenKind::LookAt, t, d, id);
    rec.param = worldPoint;
    rec.up = up;
    return Tween(id);
}

Tween To(std::function<float()> g, std::function<void(float)> s, float end, float d) {
    return ValueTween<float>(std::move(g), std::move(s), Vector4(end, 0, 0, 0), d);
}
Tween To(std::function<Vector2()> g, std::function<void(Vector2)> s, const Vector2& end, float d) {
    return ValueTween<Vector2>(std::move(g), std::move(s), Vector4(end, 0, 0), d);
}
Tween To(std::function<Vector3()> g, std::function<void(Vector3)> s, const Vector3& end, float d) {
    return ValueTween<Vector3>(std::move(g), std::move(s), Vector4(end, 0), d);
}
Tween To(std::function<Vector4()> g, std::function<void(Vector4)> s, const Vector4& end, float d) {
    return ValueTween<Vector4>(std::move(g), std::move(s), end, d);
}
Tween To(std::function<Color()> g, std::function<void(Color)> s, const Color& end, float d) {
    return ValueTween<Color>(std::move(g), std::move(s), Vector4(end.r, end.g, end.b, end.a), d);
}
// The end value is carried as a float like the other kinds; Access<int> marks the record as one
// whose getter and setter work on integers.
Tween ToInt(std::function<int()> g, std::function<void(int)> s, int end, float d) {
    return ValueTween<int>(std::move(g), std::move(s), Vector4(float(end), 0, 0, 0), d);
}
// Mask 0x8 selects only the fourth component, which holds alpha in the r, g, b, a order used
// above. The three zeros are placeholders and not a fade to black.
Tween ToAlpha(std::function<Color()> g, std::function<void(Color)> s, float endAlpha, float d) {
    return ValueTween<Color>(std::move(g), std::move(s), Vector4(0, 0, 0, endAlpha), d, 0x8);
}

// There is no getter to ask for a start value, so `from` is written into the record and fixedStart
// marks it as already known. Without that flag the null getter would be the only source for the
// start.
Tween Virtual(float from, float to, float d, std::function<void(float)> onValue) {
    TweenId id;
    TweenRecord& rec = Manager().Create(TweenKind::Value, d, id);
    rec.access = Access<float>{nullptr, std::move(onValue)};
    rec.start = Vector4(from, 0, 0, 0);
    rec.end = Vector4(to, 0, 0, 0);
    rec.fixedStart = true;
    return Tween(id);
}

// The delay is stored as the tween's duration and `fn` as its completion callback, so the call
// happens when the tween completes. No target is set, so it is not tied to the life of an object
// unless the caller adds one.
Tween DelayedCall(float delay, std::function<void()> fn, bool realTime) {
    TweenId id;
    TweenRecord& rec = Manager().Create(TweenKind::Callback, delay, id);
    rec.onComplete = std::move(fn);
    rec.realTime = realTime;
    rec.ease = Ease::Linear;
    return Tween(id);
}

Tween PunchPosition(Transform& t, const Vector3& punch, float d, int vibrato, float elasticity) {
    return PunchTween(TweenKind::PunchPosition, t, punch, d, vibrato, elasticity);
}
Tween PunchScale(Transform& t, const Vector3& punch, float d, int vibrato, float elasticity) {
    return PunchTween(TweenKind::PunchScale, t, punch, d, vibrato, elasticity);
}
Tween PunchRotation(Transform& t, const Vector3& punch, float d, int vibrato, float elasticity) {
    return PunchTween(TweenKind::PunchRotation, t, punch, d, vibrato, elasticity);
}

// One number becomes a vector with equal components, so both overloads share ShakeTween and differ
// only in how strength is given.
Tween ShakePosition(Transform& t, float d, float strength, int vibrato, float randomness,
                    bool fadeOut) {
    return ShakeTween(TweenKind::ShakePosition, t, d, Vector3(strength), vibrato, randomness,
                      fadeOut);
}
Tween ShakePosition(Transform& t, float d, const Vector3& strength, int vibrato, float randomness,
                    bool fadeOut) {
    return ShakeTween(TweenKind::ShakePosition, t, d, strength, vibrato, randomness, fadeOut);
}
Tween ShakeRotation(Transform& t, float d, float strength, int vibrato, float randomness,
                    bool fadeOut) {
    return ShakeTween(TweenKind::ShakeRotation, t, d, Vector3(strength), vibrato, randomness,
                      fadeOut);
}
Tween ShakeRotation(Transform& t, float d, const Vector3& strength, int vibrato, float randomness,
                    bool fadeOut) {
    return ShakeTween(TweenKind::ShakeRotation, t, d, strength, vibrato, randomness, fadeOut);
}
Tween ShakeScale(Transform& t, float d, float strength, int vibrato, float randomness,
                 bool fadeOut) {
    return ShakeTween(TweenKind::ShakeScale, t, d, Vector3(strength), vibrato, randomness, fadeOut);
}
Tween ShakeScale(Transform& t, float d, const Vector3& strength, int vibrato, float randomness,
                 bool fadeOut) {
    return ShakeTween(TweenKind::ShakeScale, t, d, strength, vibrato, randomness, fadeOut);
}

Tween Jump(Transform& t, const Vector3& end, float jumpPower, int numJumps, float d) {
    TweenId id;
    TweenRecord& rec = TransformTween(TweenKind::Jump, t, d, id);
    rec.end = Vector4(end, 0);
    rec.jumpPower = jumpPower;
    // Zero or negative counts become a single arc, so the duration can always be divided among the
    // jumps.
    rec.count = std::max(1, numJumps);
    return Tween(id);
}

// Created with duration 0, as an empty sequence has no length yet. The record itself needs no
// further fields here, so the returned reference is ignored.
Sequence NewSequence() {
    TweenId id;
    Manager().Create(TweenKind::Sequence, 0, id);
    return Sequence(id);
}

int KillAll() {
    return Manager().KillAll();
}
int KillAll(const Object& target, bool complete) {
    return Manager().KillAll(target, complete);
}
int CompleteAll(const Object& target, bool withCallbacks) {
    return Manager().CompleteAll(target, withCallbacks);
}
// Ids come as text or as integers, and the two are separate overloads: Kill("7") and Kill(7) pass
// different types on to the manager.
int Kill(std::string_view id, bool complete) {
    return Manager().KillById(id, complete);
}
int Kill(int id, bool complete) {
    return Manager().KillById(id, complete);
}
int Complete(std::string_view id, bool withCallbacks) {
    return Manager().CompleteById(id, withCallbacks);
}
int Complete(int id, bool withCallbacks) {
    return Manager().CompleteById(id, withCallbacks);
}
int PauseAll(const Object& target) {
    return Manager().PauseAll(target);
}
int RewindAll(const Object& target) {
    return Manager().RewindAll(target);
}
int PlayAll(const Object& target) {
    return Manager().PlayAll(target);
}
bool IsTweening(const Object& target) {
    return Manager().IsTweening(target);
}
int ActiveCount() {
    return Manager().ActiveCount();
}

}  // namespace platform::tween
