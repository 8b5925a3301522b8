/*
 * Flies both hands through an ultimate, from the button press to the last shot. Refresh samples
 * the manager and the two weapons into members, Wants decides from those samples and the view's
 * enemies, and Step turns them into hand poses, grips and triggers. Refresh therefore has to run
 * first in a frame, or the other two act on old muzzles and flags. Step also carries state between
 * frames: the grip cycle of each hand and the target motion that Track estimates for the lead.
 */
#include "app/AutoPilotUltPlan.h"

#include <algorithm>

#include "Weapons/Projectile.h"
#include "app/Ballistics.h"
#include "core/ObjectPool.h"
#include "core/PoolManager.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/FindObjects.h"
#include "platform/xr/Grabbable.h"
#include "platform/xr/Grabber.h"
#include "scoring/UltManager.h"
#include "scoring/Ultimate.h"

namespace app {

using platform::Quaternion;
using platform::Vector3;
namespace m = platform::math;
namespace xr = platform::xr;

namespace {

// Where each hand holds its weapon, rig space: low and apart, clear of where the bow was let go.
constexpr Vector3 kStance[2] = {{-0.3f, 1.15f, 0.3f}, {0.3f, 1.15f, 0.3f}};
// Step begins the grip cycle only when the hand is within this distance of its stance.
constexpr float kStanceReach = 0.03f;
// A grip that has not taken the weapon after this many frames opens for another try.
constexpr int kGripTries = 6;

// A velocity seen jumping farther than this in a frame is a new life of a pooled enemy.
constexpr float kJump = 1.5f;
// Share of the newest measurement. A target that starts moving at 2 units per second reads 0.6,
// then 1.02, then 1.31, so jitter is damped at the cost of a short lag.
constexpr float kVelocityBlend = 0.3f;

}  // namespace

// Estimates a target's velocity from its positions in successive calls. The key is only compared,
// never dereferenced, so a stale one does no harm here.
void AutoPilotUltPlan::Track(int hand, const PilotTarget* target, float dt) {
    if (!target) {
        m_TrackKey[hand] = nullptr;
        return;
    }
    // A new target or a jump starts again from zero velocity. Otherwise a move of 20 units in 0.01
    // s would blend in 2000 units per second and throw the lead far off.
    if (target->key != m_TrackKey[hand] ||
        m::Distance(target->point, m_TrackPoint[hand]) >= kJump) {
        m_TrackKey[hand] = target->key;
        m_TrackVelocity[hand] = Vector3(0);
    } else if (dt > 0) {
        m_TrackVelocity[hand] = m::Lerp(m_TrackVelocity[hand],
                                        (target->point - m_TrackPoint[hand]) / dt, kVelocityBlend);
    }
    m_TrackPoint[hand] = target->point;
}

void AutoPilotUltPlan::ReadWeapon(int hand, const Ultimate* weapon, const xr::Grabbable* grab) {
    PilotUltWeapon& w = m_Weapons[hand];
    // Starts from the defaults, so a weapon that is gone leaves no stale muzzle or hold behind.
    w = {};
    if (!weapon || !weapon->gameObject()->activeInHierarchy()) return;
    w.active = true;
    const xr::Grabber* by = grab ? grab->grabbedBy() : nullptr;
    w.held = by && by->controller == (hand == 0 ? xr::Controller::Left : xr::Controller::Right);
    const platform::Transform* muzzle = weapon->m_MunitionSocket.Get();
    const platform::Transform* t = muzzle ? muzzle : weapon->transform();
    w.muzzle = t->position();
    w.forward = t->forward();
    // The projectile as its pool holds it: the speed a full-strength launch gives it.
    const PoolManager* pools = PoolManager::Instance();
    const platform::Ref<ObjectPool>* pool =
        pools ? pools->Pools.Find(weapon->m_Munitions.Name()) : nullptr;
    const platform::GameObject* shot = pool && *pool ? (*pool)->_BaseObject.get() : nullptr;
    if (const auto* p = shot ? shot->GetComponent<Weapons::Projectile>() : nullptr) {
        const auto* body = shot->GetComponent<platform::Rigidbody>();
        const float mass = body && body->mass() > 0 ? body->mass() : 1.0f;
        // Launch strength over mass gives speed: 30 * 2 / 0.5 = 120. A missing body or a mass of
        // zero counts as 1, and without a projectile template the default speed stays.
        w.speed = p->m_speed * weapon->m_FiringRatio / mass;
        w.gravity = p->useGravity;
        w.drag = body ? body->drag() : 0.0f;
    }
}

void AutoPilotUltPlan::Refresh(const AutoPilotView& view) {
    (void)view;
    if (!m_Manager) m_Manager = platform::FindFirstObjectOfType<UltManager>();
    const UltManager* u = m_Manager.Get();
    m_Present = u && u->isActiveAndEnabled() && u->CurrentUlt() != nullptr;
    m_Ready = m_Present && u->m_UltCharge() >= UltManager::kMaxCharge;
    m_Running = m_Present && u->m_IsUsingUlt;
    for (int h = 0; h < 2; ++h) {
        const platform::GameObject* go =
            m_Present ? (h == 0 ? u->m_LeftUlt : u->m_RightUlt).Get() : nullptr;
        ReadWeapon(h, go ? go->GetComponent<Ultimate>() : nullptr,
                   go ? go->GetComponent<xr::Grabbable>() : nullptr);
    }
    // Counts on the change from idle to running, so an ultimate that lasts 300 frames adds one.
    // m_WasRunning must be updated after this test.
    if (m_Running && !m_WasRunning) ++m_Used;
    m_WasRunning = m_Running;
}

bool AutoPilotUltPlan::Wants(const AutoPilotView& view) const {
    // A running ultimate keeps the hands even when the wave or level ends meanwhile.
    if (m_Running) return true;
    if (!m_Ready || !view.waveUnderway() || view.levelEnded()) return false;
    const std::vector<PilotTarget>& enemies = view.enemies();
    if (static_cast<int>(enemies.size()) >= kEnemiesWorthIt) return true;
    return std::any_of(enemies.begin(), enemies.end(),
                       [](const PilotTarget& e) { return e.gateDistance < kNearGate; });
}

void AutoPilotUltPlan::Step(const AutoPilotView& view, float dt, std::span<AutoPilotHand, 2> hands,
                            xr::HeadsetState& state) {
    // The two enemies nearest the gate: the right hand's first, then the left's.
    const PilotTarget* first = nullptr;
    const PilotTarget* second = nullptr;
    for (const PilotTarget& e : view.enemies()) {
        // One pass keeps the two smallest distances: 9, 5, 7 ends with first 5 and second 7. On a
        // tie the earlier enemy stays ahead.
        if (!first || e.gateDistance < first->gateDistance) {
            second = first;
            first = &e;
        } else if (!second || e.gateDistance < second->gateDistance) {
            second = &e;
        }
    }
    for (int h = 0; h < 2; ++h) {
        xr::ControllerState& c = state.controllers[static_cast<size_t>(h)];
        c.Set(xr::Button::Thumbstick, !m_Running);
        c.thumbstick = {0, 0};
        c.indexTrigger = 0;
        const PilotUltWeapon& w = m_Weapons[h];
        Quaternion facing = hands[h].rotation();
        const PilotTarget* target = h == 1 ? first : (second ? second : first);
        Vector3 aim{0, 0, 0};
        bool aimed = false;
        // Runs even before the weapon is there, so the velocity has settled by the time the first
        // shot is solved.
        Track(h, target, dt);
        if (w.active && target) {
            BallisticShot shot;
            shot.origin = w.muzzle;
            shot.speed = w.speed;
            shot.gravity = w.gravity ? view.gravity() : Vector3(0);
            shot.drag = w.drag;
            shot.target = target->point;
            shot.targetVelocity = m_TrackVelocity[h];
            const BallisticSolution sol = Ballistics::Solve(shot);
            if (sol.reachable) {
                aim = sol.direction;
                aimed = true;
                // The solver works in world space and the hands in rig space. Without a solution
                // the hand keeps its present rotation.
                const Vector3 local = view.ToRigDirection(aim);
                if (m::SqrMagnitude(local) > 0) facing = m::LookRotation(local);
            }
        }
        Vector3 goal = kStance[h];
        hands[h].MoveTowards(goal, facing, dt);
        // Take the weapon: once the hand stands clear, the grip opens and closes.
        if (m_Running && w.active && !w.held) {
            if (hands[h].At(goal, kStanceReach)) {
                // Counter 0 opens the grip and 1 to 6 close it, then it wraps: one open frame and
                // six closed ones, repeated until the weapon is held.
                m_Grip[h] = m_GripFrames[h] == 0 ? 0.0f : 1.0f;
                if (++m_GripFrames[h] > kGripTries) m_GripFrames[h] = 0;
            }
        } else {
            m_GripFrames[h] = 0;
            // Stays closed to keep the weapon, and opens once the ultimate has ended.
            m_Grip[h] = m_Running ? 1.0f : 0.0f;
        }
        if (m_Running && w.held && aimed && m::AngleBetween(w.forward, aim) <= kFireCone)
            c.indexTrigger = 1;
        c.handTrigger = m_Grip[h];
        c.pose.position = hands[h].position();
        c.pose.rotation = hands[h].rotation();
    }
}

}  // namespace app
