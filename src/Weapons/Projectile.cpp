/*
 * Runs a projectile's life from rest through flight and impact to its return to the pool. Reset
 * puts it into a kinematic resting state; Fire gives it an impulse and starts the return timer.
 * FixedUpdate then calls CheckHit, which tests the segment from m_lastPosition to the current tip
 * and, on a solid hit, deals damage, places the effect, sticks and ends in the virtual OnCollide.
 * m_isStopped gates these tests, and m_hitHitable carries the result of a hit to the combo rule in
 * OnCollide. Explode is the area damage that derived arrows can call.
 */
#include "Weapons/Projectile.h"

#include <algorithm>
#include <string>

#include "Enemies/Base_Enemy.h"
#include "Weapons/BurstSearch.h"
#include "Weapons/IPassTrough.h"
#include "Weapons/StickyObject.h"
#include "core/DynamicPooledObject.h"
#include "core/GameplayStatistics.h"
#include "core/IDamageable.h"
#include "core/StatisticsKeys.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/TrailRenderer.h"
#include "platform/runtime/Log.h"
#include "platform/xr/Grabbable.h"
#include "scoring/ScoringManager.h"

using namespace platform;

namespace Weapons {

void Projectile::Reflect(platform::Registrar<Projectile>& r) {
    using P = Weapons::Projectile;
    GATEHOLD_FIELDS(r, m_speed, m_damage, m_DamageType, IsSpecialArrow, useGravity, m_tip,
                    m_LayerMask, m_DispawnDelay, m_HitFX, m_IsSticky);
    r.Method("SetStopped", &P::SetStopped);
    // Every hit test runs along the tip's path: without one the projectile can only test from its
    // own origin.
    r.Validate([](P& p, const DataNode& node, LoadContext& ctx) {
        // Reported only if the data leaves the tip out and the object has none set already.
        if (node.Member("m_tip").IsMissing() && !p.m_tip)
            ctx.Tolerated(node, "a projectile needs \"m_tip\", the node its hit tests follow");
    });
}

void Projectile::Awake() {
    m_rigidBody = GetComponent<Rigidbody>();
    m_sticky = GetOrAddComponentOf<StickyObject>(*gameObject());
    m_trail = GetComponentInChildren<TrailRenderer>(true);
    if (m_trail) m_trail->emitting = false;
}

void Projectile::Start() {
    // The pool adds its marker after the copy is made, so it is looked up here (and again at the
    // return, see DesactiveAfterDelay).
    m_dynamicPoolObject = GetComponent<DynamicPooledObject>();
    m_Grabbable = GetComponent<xr::Grabbable>();
}

void Projectile::OnEnable() {
    m_sticky = GetOrAddComponentOf<StickyObject>(*gameObject());
    Reset();
}

void Projectile::OnDisable() {
    StopAllCoroutines();
}

TrailRenderer* Projectile::trail() const {
    return m_trail.Get();
}

Rigidbody* Projectile::rigidBody() const {
    return m_rigidBody.Get();
}

Vector3 Projectile::TipPosition() const {
    if (Transform* tip = m_tip.Get()) return tip->position();
    if (!m_WarnedNoTip) {
        // The flag is shared with Fire, so one projectile logs this once and not in every physics
        // step.
        const_cast<Projectile*>(this)->m_WarnedNoTip = true;
        Debug::LogWarning(
            "Projectile without a tip, testing hits from its origin: " + gameObject()->name, this);
    }
    return transform()->position();
}

void Projectile::SetOwnColliderEnabled(bool _enabled) {
    if (Collider* c = GetComponent<Collider>()) c->SetEnabled(_enabled);
}

void Projectile::MarkHit(IDamageable* _target) const {
    // A null target or one that is not a Base_Enemy gives null here and is left unmarked.
    auto* enemy = dynamic_cast<Enemies::Base_Enemy*>(_target);
    if (!enemy) return;
    if (m_FiredByPlayer)
        enemy->GetHitByPlayer();
    else
        enemy->GetHitByNonPlayer();
}

void Projectile::Reset() {
    // Also cancels the return timer of an earlier launch, which would otherwise pull a reused copy
    // out of its new flight.
    StopAllCoroutines();
    // A projectile back at rest is stuck into nothing (a reused copy must not follow its old
    // target).
    if (m_sticky) m_sticky->Unstick();
    // The collider is on at rest and Fire turns it off. Code that resets a projectile and needs it
    // off before the launch must switch it off after this call.
    SetOwnColliderEnabled(true);
    m_lastPosition = TipPosition();

    m_HasBeenGrabbed = false;
    m_OnBow = false;
    transform()->SetParent(nullptr, true);

    // Keeps FixedUpdate from testing for hits until Fire clears it.
    m_isStopped = true;
    m_hitHitable = false;
    if (TrailRenderer* t = m_trail.Get()) {
        t->Clear();
        t->emitting = false;
    }
    m_lastPosition = TipPosition();

    if (Rigidbody* rb = m_rigidBody.Get()) {
        rb->SetUseGravity(false);
        rb->SetVelocity(math::Zero);
        rb->SetAngularVelocity(math::Zero);
        if (xr::Grabbable* g = m_Grabbable.Get()) g->SetKinematicOnRelease(true);
        rb->SetIsKinematic(true);
    }

    m_PulledValue = 1;

    // Cancels a world scale inherited from a former parent; a zero component stays 1.
    const Vector3 world = transform()->lossyScale();
    auto inverse = [](float v) { return v != 0 ? 1.0f / v : 1.0f; };
    transform()->SetLocalScale(Vector3(inverse(world.x), inverse(world.y), inverse(world.z)));

    m_FireByObject = nullptr;
    m_FiredFrom = {};
}

void Projectile::Fire(float _pullValue, float _ArcRatio, bool _byPlayer, GameObject* _fromObject) {
    // Launched from under an inactive parent (a bow put away in a deep draw), the projectile
    // becomes active when it is detached, and becoming active resets it: it is detached first,
    // so the flight set up below is the one it keeps.
    if (gameObject()->activeSelf() && !gameObject()->activeInHierarchy())
        transform()->SetParent(nullptr, true);
    // A re-launched projectile leaves whatever it was stuck into.
    if (m_sticky) m_sticky->Unstick();
    if (TrailRenderer* t = m_trail.Get()) {
        // Cleared before emission starts, so no streak is drawn from the old position to the
        // launch point.
        t->Clear();
        t->emitting = true;
    }
    // Stored for the whole flight: DamageTarget, Explode and derived arrows read these values at
    // impact.
    m_ArcRatio = _ArcRatio;
    m_PulledValue = _pullValue;
    m_FiredByPlayer = _byPlayer;
    m_isStopped = false;

    transform()->SetParent(nullptr, true);
    m_FireByObject = _fromObject;
    if (!m_tip && !m_WarnedNoTip) {
        m_WarnedNoTip = true;
        Debug::LogWarning(
            "Projectile without a tip, testing hits from its origin: " + gameObject()->name, this);
    }
    // Starts the first hit segment at the launch position; a stale value would sweep a line from
    // wherever the projectile was before.
    m_lastPosition = TipPosition();

    if (Rigidbody* rb = m_rigidBody.Get()) {
        // A kinematic body does not respond to forces, so this must come before AddForce.
        rb->SetIsKinematic(false);
        rb->SetUseGravity(useGravity);
        // With m_speed 100, a pull of 0.5 and an arc ratio of 1 the impulse is 50.
        rb->AddForce(transform()->forward() * (m_speed * _pullValue * _ArcRatio),
                     ForceMode::Impulse);
    }
    SetOwnColliderEnabled(false);

    GameplayStatistics::IncrementValue(StatisticsKeyName(StatisticsKeys::ArrowsShot), 1);
    // A special arrow is counted in both totals.
    if (IsSpecialArrow)
        GameplayStatistics::IncrementValue(StatisticsKeyName(StatisticsKeys::SpecialArrowShot), 1);

    // The time runs from launch, not from impact, so a late hit leaves less time for whatever the
    // arrow does after it stops.
    StartCoroutine(DesactiveAfterDelay(m_DispawnDelay));
}

void Projectile::FixedUpdate() {
    if (m_isStopped) return;
    if (Rigidbody* rb = m_rigidBody.Get()) {
        const Vector3 v = rb->velocity();
        // Near standstill the velocity gives no usable direction, so the last rotation is kept.
        if (math::Magnitude(v) > 0.01f)
            rb->SetRotation(math::LookRotation(v, transform()->up(), rb->rotation()));
    }
    // The test comes before m_lastPosition moves on, so successive segments join up and a fast
    // projectile cannot skip over a thin target between two steps.
    CheckHit();
    m_lastPosition = TipPosition();
}

void Projectile::CheckHit() {
    const Vector3 tip = TipPosition();
    RaycastHit hit;
    if (!Physics::Linecast(m_lastPosition, tip, hit, m_LayerMask, kTriggers)) return;
    if (!hit.transform) return;
    GameObject* target = hit.transform->gameObject();

    // A pass-through object is told of the hit and the flight goes on: no damage, no sticking and
    // no OnCollide.
    if (IPassTrough* pass = target->GetComponent<IPassTrough>()) {
        pass->OnPassTrough(m_FireByObject.Get(), hit, this);
        if (TrailRenderer* t = m_trail.Get()) t->Clear();
        return;
    }

    // Weak points count only for shots fired by the player.
    const bool critical = hit.collider && hit.collider->CompareTag("Weakpoint") && m_FiredByPlayer;

    IDamageable* damageable = target->GetComponent<IDamageable>();
    if (damageable) {
        if (auto* enemy = target->GetComponent<Enemies::Base_Enemy>()) MarkHit(enemy);
        DamageTarget(damageable, critical, hit.point);
        // Must be set before OnCollide, which takes a player's shot without it as a miss.
        m_hitHitable = true;
    }

    if (m_HitFX.isValid()) {
        if (GameObject* fx = m_HitFX.Get()) {
            Transform* ft = fx->transform();
            // Moves the effect half a unit back along the path, so it does not sit inside the
            // surface.
            ft->SetPosition(hit.point + math::Normalize(m_lastPosition - hit.point) * 0.5f);
            // On a damageable target the effect follows the target's up axis, elsewhere the
            // surface normal.
            const Vector3 towards = damageable ? hit.transform->up() : hit.normal;
            ft->SetRotation(math::FromToRotation(math::Up, towards));
        }
    }

    if (m_IsSticky)
        if (StickyObject* s = m_sticky.Get()) s->OnStick(hit.transform);

    OnCollide(hit);
}

void Projectile::DamageTarget(IDamageable* _target, bool _critical, const Vector3& _point) {
    if (!_target) return;
    // A pull of 0.5, a ratio of 1.5 and 10 damage give 7.5, or 15 on a critical hit.
    float amount = m_PulledValue * m_ArcRatio * m_damage;
    if (_critical) amount *= 2;
    _target->OnDamageTaken(amount, transform(), m_DamageType, _point);
}

void Projectile::OnCollide(const RaycastHit&) {
    SetStopped();
    // Derived arrows that search an area must set m_hitHitable before calling this if their
    // targets are to save the combo.
    if (!m_hitHitable && m_FiredByPlayer) ScoringManager::DecreaseCombo(0.5f);
}

void Projectile::SetStopped() {
    m_isStopped = true;
    if (TrailRenderer* t = m_trail.Get()) t->emitting = false;
    if (Rigidbody* rb = m_rigidBody.Get()) {
        rb->SetIsKinematic(true);
        rb->SetUseGravity(false);
    }
}

void Projectile::StickTo(Transform* _target) {
    if (StickyObject* s = m_sticky.Get()) s->OnStick(_target);
}

Routine Projectile::DesactiveAfterDelay(float _time) {
    co_await WaitForSeconds(_time);
    // Tries the marker cached in Start, then one added since; an object with neither is detached
    // and switched off instead.
    if (DynamicPooledObject* d = m_dynamicPoolObject.Get()) {
        d->SetForReuse();
    } else if (DynamicPooledObject* late = GetComponent<DynamicPooledObject>()) {
        late->SetForReuse();
    } else {
        Debug::LogWarning("Object not pooled  => " + gameObject()->name, this);
        transform()->SetParent(nullptr, true);
        gameObject()->SetActive(false);
    }
}

void Projectile::Update() {
    xr::Grabbable* grab = m_Grabbable.Get();
    if (!grab) return;
    if (grab->isGrabbed()) {
        // No hit tests while in the hand.
        m_isStopped = true;
        m_HasBeenGrabbed = true;
        m_lastPosition = TipPosition();
    }
    // Runs once per release, as the flag is cleared first. An arrow handed to the bow is left
    // alone, since the bow launches it.
    if (!grab->isGrabbed() && m_HasBeenGrabbed && !m_OnBow) {
        m_HasBeenGrabbed = false;
        // The tiny pull makes it practically drop: at m_speed 100 the impulse is 0.2. The player
        // gets no credit and loses no combo for it.
        Fire(0.002f, 1, false, nullptr);
    }
}

bool Projectile::Explode(const Vector3& _center, float _radius, int _mask,
                         std::vector<BurstHit<IDamageable>>& _targets) {
    BurstSearch(_center, _radius, _mask, _targets);
    // A ratio of 0.4 still counts as 1, while 1.5 raises the damage by half. m_PulledValue plays
    // no part in blasts.
    const float strength = std::max(1.0f, m_ArcRatio);
    for (const BurstHit<IDamageable>& t : _targets) {
        MarkHit(t.target);
        t.target->OnDamageTaken(strength * m_damage * BlastFalloff(t.distance, _radius),
                                transform(), DamageType::Explosive, math::Zero);
    }
    return !_targets.empty();
}

}  // namespace Weapons
