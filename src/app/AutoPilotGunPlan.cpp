/*
 * Plays one frame of gun handling per Step call. Step picks a target, counts rounds gone since the
 * last frame, then runs the state switch; letting go, reloading and aiming follow in that order,
 * so the trigger is reached only with a held gun, a live target and no reload pending. The
 * target's velocity, the ammo count and the trigger edge are each judged against the frame before,
 * so Step has to run once every frame, even while the bow has the hand. Enter makes each state
 * change and restarts the timers that depend on it.
 */
#include "app/AutoPilotGunPlan.h"

#include <cmath>

#include "app/AutoPilot.h"
#include "app/AutoPilotPlayer.h"
#include "app/Ballistics.h"
#include "platform/runtime/Engine.h"

namespace app {

using platform::Quaternion;
using platform::Vector3;
namespace m = platform::math;

namespace {
constexpr float kFetchTimeout = 1.5f;
constexpr float kReloadTimeout = 3.0f;
// Share of each new velocity sample taken in: a target at a steady 2 m/s is judged at 0.6, then
// 1.02, then 1.31 m/s.
constexpr float kVelocityBlend = 0.3f;
constexpr float kJump = 1.5f;
}  // namespace

// Clearing the pull along with the state gives each state a fresh trigger edge and a fresh dud
// timer; `now` becomes the start for the fetch and reload timeouts.
void AutoPilotGunPlan::Enter(State s, float now) {
    m_State = s;
    m_Since = now;
    m_Pulled = false;
    m_PullingSince = -1;
}

// The spread scales a standard normal draw, so about two shots in three err by less than aimSpread
// degrees per axis. The errors then stay fixed until the next draw, which gives the muzzle a
// steady line to settle on.
void AutoPilotGunPlan::NewShotErrors(const AutoPilotSkill& skill) {
    m_ErrYaw = Gaussian(m_Random) * skill.aimSpread;
    m_ErrPitch = Gaussian(m_Random) * skill.aimSpread;
}

// Reach is measured from the muzzle, while the ranking goes by distance to the gate. The result
// points into `targets`, so it lasts only as long as the caller's list; null means nothing is in
// reach.
const PilotTarget* AutoPilotGunPlan::Pick(const AutoPilotView& view,
                                          std::span<const PilotTarget> targets) const {
    const PilotGunView& gun = view.gun();
    const PilotTarget* best = nullptr;
    for (const PilotTarget& t : targets) {
        if (t.kind != PilotTarget::Kind::Enemy && t.kind != PilotTarget::Kind::Explosive) continue;
        if (m::Distance(t.point, gun.muzzle) > kReach) continue;
        // The one being shot at stays until another is clearly more pressing.
        const float margin = t.key == m_TargetKey ? AutoPilotPlayer::kKeepMargin : 0.0f;
        if (!best || t.gateDistance - margin < best->gateDistance) best = &t;
    }
    return best;
}

Quaternion AutoPilotGunPlan::HandRotationFor(const AutoPilotView& view,
                                             const Vector3& worldDirection) const {
    // Turn the hand by what turns the muzzle onto the line: the grip on the gun stays as it is.
    const PilotGunView& gun = view.gun();
    // The correction is a rig-space turn applied on top of the hand's present rotation: a muzzle
    // 10 degrees left of the line turns the hand 10 degrees right, however the gun sits in it.
    // Step must have stored m_HandRotation for this frame first.
    return m::FromToRotation(view.ToRigDirection(gun.muzzleForward),
                             view.ToRigDirection(worldDirection)) *
           m_HandRotation;
}

// The lead comes from m_TargetPoint and m_TargetVelocity, so Step updates both before calling
// this.
Vector3 AutoPilotGunPlan::AimDirection(const AutoPilotView& view, const PilotTarget& target) const {
    const PilotGunView& gun = view.gun();
    if (gun.rays) return m::Normalize(target.point - gun.muzzle);
    const platform::Engine* engine = platform::Engine::TryCurrent();
    BallisticShot shot;
    shot.origin = gun.muzzle;
    shot.speed = gun.roundSpeed;
    shot.gravity = gun.roundGravity ? view.gravity() : Vector3(0);
    shot.step = engine ? engine->settings().fixedDeltaTime : 0.02f;
    shot.target = m_TargetPoint;
    shot.targetVelocity = m_TargetVelocity;
    // One and a half frames pass before the round is taken to move; at 72 frames per second that
    // is about 0.021 s of extra lead.
    shot.latency = 1.5f * (engine ? engine->settings().frameTime : 1.0f / 72.0f);
    const BallisticSolution sol = Ballistics::Solve(shot);
    // With no solution the muzzle still points straight at the target, so the hand always has a
    // line to follow.
    return sol.reachable ? sol.direction : m::Normalize(target.point - gun.muzzle);
}

bool AutoPilotGunPlan::Step(const AutoPilotView& view, std::span<const PilotTarget> targets,
                            bool free, int handIndex, AutoPilotHand& hand, const Vector3& shoulder,
                            const AutoPilotSkill& skill, float now, float dt, Hand& out,
                            AutoPilotReport& report) {
    const PilotGunView& gun = view.gun();
    const PilotTarget* target = gun.present && view.waveUnderway() ? Pick(view, targets) : nullptr;
    if (target) m_LastInReach = now;
    // A short gap between targets does not drop the gun: if the last one was in reach at 10.0 s,
    // the gun stays wanted until 11.0 s.
    const bool wanted = gun.present && !view.levelEnded() &&
                        (target || (m_LastInReach >= 0 && now - m_LastInReach < kLetGoAfter));
    const bool holding = gun.present && gun.holder == handIndex;
    // Cleared first, so each early return below leaves grip and trigger open unless it sets them.
    out = {};
    m_HandRotation = hand.rotation();

    // Rounds that left the gun.
    if (holding && m_LastAmmo > gun.ammo) {
        report.gunShots += m_LastAmmo - gun.ammo;
        NewShotErrors(skill);  // every shot is aimed afresh
        m_PullingSince = -1;
    }
    // The -1 while the gun is not held keeps the first frame after a grab from counting a
    // difference as shots.
    m_LastAmmo = holding ? gun.ammo : -1;

    switch (m_State) {
        case State::Idle:
            // `wanted` alone can still be true in the second after the last target, so starting a
            // fetch also asks for a target now.
            if (!wanted || !target || !free || !gun.stored || now < m_RestUntil) return false;
            Enter(State::Fetch, now);
            [[fallthrough]];
        case State::Fetch: {
            if (holding) {
                Enter(State::Shoot, now);
                break;
            }
            if (!wanted || !gun.present || now - m_Since > kFetchTimeout) {
                // The gun is not in the hand here, so the Stow block below goes on to Idle in this
                // same frame and the bow gets its hand back.
                Enter(State::Stow, now);
                break;
            }
            const Vector3 grab = view.ToRig(gun.grabPoint);
            hand.MoveTowards(grab, hand.rotation(), dt);
            // The grip closes only once the moved hand is within half its grab radius, measured in
            // world space like the grab point.
            out.grip = m::Distance(view.FromRig(hand.position()), gun.grabPoint) <
                               0.5f * view.grabRadius(handIndex)
                           ? 1.0f
                           : 0.0f;
            return true;
        }
        default:
            break;
    }

    if (m_State == State::Stow) {
        // Opened: the holder calls the gun back.
        if (!holding) {
            Enter(State::Idle, now);
            // Forgetting the key makes the next target count as new, with its own reaction time,
            // errors and velocity.
            m_TargetKey = nullptr;
            return false;
        }
        return true;  // grip and trigger stay open this frame
    }

    if (!holding) {
        Enter(State::Idle, now);
        m_TargetKey = nullptr;
        return false;
    }
    out.grip = 1;
    // Counted from the first pull since a round left: a pull at 5.0 s with no round gone makes the
    // gun a dud just after 7.0 s, and it then rests until about 17 s.
    const bool dud = m_PullingSince >= 0 && now - m_PullingSince > kDudAfter;
    if (!wanted || dud) {
        if (dud) m_RestUntil = now + kDudRest;
        Enter(State::Stow, now);
        out.grip = 0;
        return true;
    }

    if (m_State == State::Reload) {
        if (gun.ammo > 0 || !gun.hasZone || now - m_Since > kReloadTimeout) {
            Enter(State::Shoot, now);
        } else {
            // The gun's trigger into the zone: the hand carries it there.
            const Vector3 offset = view.ToRig(gun.muzzle) - hand.position();
            // Half the offset puts the midpoint between hand and muzzle on the zone: with the
            // muzzle 0.3 m ahead, the hand stops 0.15 m short.
            hand.MoveTowards(view.ToRig(gun.zone) - offset * 0.5f, hand.rotation(), dt);
            return true;
        }
    }
    if (gun.ammo <= 0 && gun.needsZone && gun.hasZone) {
        Enter(State::Reload, now);
        return true;
    }

    // Shoot: track the target, turn the muzzle onto it and pull when the line is true.
    if (!target) return true;  // a moment without one: hold on, it may come back
    // The same key seen more than 1.5 m away counts as a new target; at 72 frames per second,
    // blending in such a jump would mean a sample above 108 m/s.
    const bool same =
        target->key == m_TargetKey && m::Distance(target->point, m_TargetPoint) < kJump;
    if (!same) {
        m_TargetKey = target->key;
        m_TargetKind = target->kind;
        m_TargetVelocity = Vector3(0);
        m_AcquiredAt = now;
        NewShotErrors(skill);
    } else if (dt > 0) {
        m_TargetVelocity =
            m::Lerp(m_TargetVelocity, (target->point - m_TargetPoint) / dt, kVelocityBlend);
    }
    // Stored after the velocity step, which needs the old point, and before AimDirection, which
    // needs the new one.
    m_TargetPoint = target->point;
    // The hand is never perfectly true: the line it holds is this shot's error off the aim.
    const Vector3 direction = TurnedBy(AimDirection(view, *target), m_ErrYaw, m_ErrPitch);
    m_AimLocal = m::Normalize(view.ToRigDirection(direction));
    hand.MoveTowards(shoulder + m_AimLocal * kStance, HandRotationFor(view, direction), dt);

    const float range = m::Distance(gun.muzzle, target->point);
    // Angle in radians times range gives the miss in metres: 0.25 m allows about 2.9 degrees at 5
    // m but only 0.7 at 20 m. It is measured against the line with the error in it, so a poor aim
    // still fires, and misses.
    const float off = m::AngleBetween(gun.muzzleForward, direction) * 0.0174533f * range;
    const bool aligned = off <= kAimTolerance && now - m_AcquiredAt >= skill.reaction;
    if (gun.ammo > 0 && aligned) {
        // A semi-automatic gun needs the trigger up on the frame before, so it gets at most one
        // press every second frame.
        if (gun.automatic)
            out.trigger = 1;
        else if (!m_Pulled && gun.ready)
            out.trigger = 1;
    }
    m_Pulled = out.trigger > 0;
    if (m_Pulled && m_PullingSince < 0) m_PullingSince = now;
    return true;
}

}  // namespace app
