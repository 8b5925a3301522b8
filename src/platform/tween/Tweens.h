// The tween service for game code: create tweens, sequences and delayed calls, and control them
// by target or id.
//
// Every function here creates a tween that plays at once, with the ease OutQuad, one loop and
// auto-kill, and returns its handle for fluent settings:
//     tween::Move(*transform, target, 0.5f).SetEase(Ease::OutBack).SetDelay(0.2f).OnComplete(fn);
// Times are in seconds, angles in degrees (Euler angles applied Z, X, Y), positions in metres.
// Tweens are updated at frame step 6 (see TweenManager.h) on scaled game time unless
// SetUpdate(true) puts them on real time. A tween starts (reads its start value, fires OnStart)
// at its first update after its delay, so tweens queued one after another chain naturally.
//
// Transform tweens have their transform as target: they die, without OnComplete, when it is
// destroyed, and control by target finds them through the transform or its GameObject. Getter
// and setter tweens touch only what their lambdas capture; give them a target (SetTarget) so
// they die with the object they change. An OnKill of a tween whose target was destroyed runs
// after the target is gone and must not touch it.
//
// Punches and shakes work on local position, local rotation and local scale and end exactly on
// the start value; shakes draw their path from the engine's seeded generator when created, so a
// run with the same seed shakes the same way.
#pragma once

#include <functional>
#include <string_view>

#include "platform/math/Math.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"

namespace platform {

class Object;
class Transform;

namespace tween {

// Moves (world position, local position, one axis at a time; other axes stay live).
Tween Move(Transform& transform, const Vector3& end, float duration);
Tween MoveX(Transform& transform, float end, float duration);
Tween MoveY(Transform& transform, float end, float duration);
Tween MoveZ(Transform& transform, float end, float duration);
Tween LocalMove(Transform& transform, const Vector3& end, float duration);
Tween LocalMoveX(Transform& transform, float end, float duration);
Tween LocalMoveY(Transform& transform, float end, float duration);
Tween LocalMoveZ(Transform& transform, float end, float duration);

// Local scale.
Tween Scale(Transform& transform, const Vector3& end, float duration);
Tween Scale(Transform& transform, float end, float duration);
Tween ScaleX(Transform& transform, float end, float duration);
Tween ScaleY(Transform& transform, float end, float duration);
Tween ScaleZ(Transform& transform, float end, float duration);

// Rotations to an absolute orientation along the shortest way (relative: the end is turned by
// the start, in local axes).
Tween Rotate(Transform& transform, const Quaternion& end, float duration);
Tween Rotate(Transform& transform, const Vector3& endEuler, float duration);
Tween LocalRotate(Transform& transform, const Quaternion& end, float duration);
Tween LocalRotate(Transform& transform, const Vector3& endEuler, float duration);
// Rotations added to the current one, the whole way round (720 degrees about Y turns twice):
// in the object's own axes (like Transform::Rotate in Space::Self), or in world axes.
Tween LocalRotateAdd(Transform& transform, const Vector3& eulerDelta, float duration);
Tween WorldRotateAdd(Transform& transform, const Vector3& eulerDelta, float duration);
// Turns the forward axis towards a world point (read when the tween starts).
Tween LookAt(Transform& transform, const Vector3& worldPoint, float duration,
             const Vector3& up = math::Up);

// Anything through a getter and a setter: material properties, light intensities, fill
// amounts, colours, alphas. The start is read from the getter when the tween starts.
Tween To(std::function<float()> getter, std::function<void(float)> setter, float end,
         float duration);
Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, const Vector2& end,
         float duration);
Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, const Vector3& end,
         float duration);
Tween To(std::function<Vector4()> getter, std::function<void(Vector4)> setter, const Vector4& end,
         float duration);
Tween To(std::function<Color()> getter, std::function<void(Color)> setter, const Color& end,
         float duration);
// Integers are rounded to nearest, halves to even.
Tween ToInt(std::function<int()> getter, std::function<void(int)> setter, int end, float duration);
// Only the alpha of a colour; the other channels are read live.
Tween ToAlpha(std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha,
              float duration);
// A float that belongs to nobody: `onValue` receives it each update.
Tween Virtual(float from, float to, float duration, std::function<void(float)> onValue);
// Calls `fn` once `delay` seconds have passed (game time, or real time with realTime). Killing
// the tween cancels the call.
Tween DelayedCall(float delay, std::function<void()> fn, bool realTime = false);

// Punches: a kick by `punch` that swings back and forth and comes to rest on the start value.
// vibrato: swings per second; elasticity 0..1: how far the swings go past the start.
Tween PunchPosition(Transform& transform, const Vector3& punch, float duration, int vibrato = 10,
                    float elasticity = 1.0f);
Tween PunchScale(Transform& transform, const Vector3& punch, float duration, int vibrato = 10,
                 float elasticity = 1.0f);
Tween PunchRotation(Transform& transform, const Vector3& punchEuler, float duration,
                    int vibrato = 10, float elasticity = 1.0f);

// Shakes: random offsets up to `strength` (per axis with a vector), `vibrato` changes of
// direction per second, each turned up to `randomness` degrees away from straight back;
// fadeOut shrinks the offsets towards the end. They end on the start value.
Tween ShakePosition(Transform& transform, float duration, float strength = 1.0f, int vibrato = 10,
                    float randomness = 90.0f, bool fadeOut = true);
Tween ShakePosition(Transform& transform, float duration, const Vector3& strength, int vibrato = 10,
                    float randomness = 90.0f, bool fadeOut = true);
Tween ShakeRotation(Transform& transform, float duration, float strength = 90.0f, int vibrato = 10,
                    float randomness = 90.0f, bool fadeOut = true);
Tween ShakeRotation(Transform& transform, float duration, const Vector3& strength, int vibrato = 10,
                    float randomness = 90.0f, bool fadeOut = true);
Tween ShakeScale(Transform& transform, float duration, float strength = 1.0f, int vibrato = 10,
                 float randomness = 90.0f, bool fadeOut = true);
Tween ShakeScale(Transform& transform, float duration, const Vector3& strength, int vibrato = 10,
                 float randomness = 90.0f, bool fadeOut = true);

// Jumps to a world position: X and Z (and the base of Y) follow the ease; on top of Y come
// `numJumps` arcs of height `jumpPower`, evenly spread over the duration.
Tween Jump(Transform& transform, const Vector3& end, float jumpPower, int numJumps, float duration);

// An empty sequence, playing; fill it before its first update.
Sequence NewSequence();

// Control by target (the object itself or, for a GameObject, any of its components), by id,
// or of everything. Each returns how many top-level tweens it acted on.
int KillAll();
int KillAll(const Object& target, bool complete = false);
int CompleteAll(const Object& target, bool withCallbacks = false);
int Kill(std::string_view id, bool complete = false);
int Kill(int id, bool complete = false);
int Complete(std::string_view id, bool withCallbacks = false);
int Complete(int id, bool withCallbacks = false);
int PauseAll(const Object& target);
int PlayAll(const Object& target);
// Back to the start values, paused; a rewound tween stays alive until it is killed or played.
int RewindAll(const Object& target);
bool IsTweening(const Object& target);
int ActiveCount();

}  // namespace tween
}  // namespace platform
