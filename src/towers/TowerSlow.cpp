/*
 * Holds several enemies at once, slowing each valid one and drawing a beam to it every frame. All
 * of this happens in OnUpdate, which does not run the base update. It refills the list from
 * TowerTargetFinder, then walks a copy of it, where an entry's position in the list is also the
 * index of its beam. Invalid entries leave the real list during the walk. PlaceRangeSphere is a
 * free function so that TowerPhasique can size its sphere the same way.
 */
#include "towers/TowerSlow.h"

#include "Enemies/Base_Enemy.h"
#include "core/ISlowable.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/LineRenderer.h"
#include "platform/runtime/Engine.h"
#include "towers/TowerSimpleBase.h"

using namespace platform;

void TowerSlow::Reflect(platform::Registrar<TowerSlow>& r) {
    r.Base<TowerDefault>();
    GATEHOLD_FIELDS(r, m_CanonPivot, m_Canon, m_CanonFx, m_colliderPivot, m_Collider, m_LazerZero,
                    m_Lazers);
}

// The sphere's own offset is zeroed, so the node it sits on alone decides where it is. Either
// pointer may be null, and that part is then skipped.
void PlaceRangeSphere(Transform* pivot, SphereCollider* sphere, const Vector3& centre,
                      float radius) {
    if (pivot) pivot->SetPosition(centre);
    if (sphere) {
        sphere->SetCenter(math::Zero);
        sphere->SetRadius(radius);
    }
}

void TowerSlow::Awake() {
    m_TargetEnemies.reserve(16);
    m_Walk.reserve(16);
}

// Here timeBetweenEffect is a head count, not a time: 2.6 holds 3 enemies, and missing level data
// gives 0.
int TowerSlow::HeldCount() const {
    const TowerUpgrade* L = Level();
    return L ? math::RoundToInt(L->timeBetweenEffect) : 0;
}

void TowerSlow::OnSetup() {
    TowerDefault::OnSetup();
    if (const TowerUpgrade* L = Level())
        PlaceRangeSphere(m_colliderPivot.Get(), m_Collider.Get(), RangeCentre().position(),
                         L->effectRange);
}

// Picks the first node that is active in the hierarchy. When it returns null, OnUpdate starts the
// beams at the pivot instead.
Transform* TowerSlow::BeamOrigin() const {
    for (const auto& ref : m_LazerZero)
        if (Transform* t = ref.Get(); t && t->gameObject()->activeInHierarchy()) return t;
    return nullptr;
}

// An index without a beam is ignored, so a level may hold more enemies than m_Lazers has entries;
// the extra ones are slowed without a beam. The end points are set before the beam is enabled, so
// it does not appear at its old place.
void TowerSlow::SetBeam(int index, bool on, const Vector3& from, const Vector3& to) {
    if (index < 0 || index >= static_cast<int>(m_Lazers.size())) return;
    LineRenderer* beam = m_Lazers[static_cast<size_t>(index)].Get();
    if (!beam) return;
    if (on) {
        if (beam->positionCount() != 2) beam->SetPositionCount(2);
        beam->SetPosition(0, from);
        beam->SetPosition(1, to);
    }
    if (beam->enabled() != on) beam->SetEnabled(on);
}

void TowerSlow::OnUpdate() {
    const TowerUpgrade* L = Level();
    if (!L) return;
    const int n = HeldCount();
    // The size still counts entries that have just become invalid, since they are dropped in the
    // walk below. With n = 3 and one of three enemies gone, no search runs now; the entry is
    // erased and its place is filled next frame.
    if (static_cast<int>(m_TargetEnemies.size()) < n)
        TowerTargetFinder::GetMultipleTargets(m_TargetEnemies, n, L->effectRange,
                                              TowerTargetFinder::GetEnemyPos(*transform()));
    // A copy, because the walk erases from m_TargetEnemies and would otherwise invalidate its own
    // iterators.
    m_Walk = m_TargetEnemies;
    Transform* pivot = m_CanonPivot.Get();
    const Transform* origin = BeamOrigin();
    int i = 0;
    for (const auto& ref : m_Walk) {
        Enemies::Base_Enemy* target = ref.Get();
        if (!IsTargetValid(target)) {
            // An enemy that still exists but is no longer valid is matched by pointer. Once the
            // reference gives null only the identity tells entries apart, as a null pointer would
            // match every such entry.
            std::erase_if(m_TargetEnemies, [target, &ref](const Ref<Enemies::Base_Enemy>& e) {
                return target ? e.Get() == target : e.Identity() == ref.Identity();
            });
        } else {
            const Vector3 aim = AimNode(*target).position();
            if (pivot) {
                // Only the first entry steers the pivot. The direction runs from pivot to enemy,
                // so forward faces the target here, the reverse of TowerSimpleBase.
                if (i == 0)
                    TurnTowards(*pivot, aim - pivot->position(), Time::deltaTime() * kTurnRate);
                const Vector3 from = origin ? origin->position() : pivot->position();
                SetBeam(i, true, from, aim);
            } else {
                SetBeam(i, false, {}, {});
            }
            // An enemy that does not implement ISlowable still takes up a place and gets a beam,
            // but is not slowed.
            if (ISlowable* slow = dynamic_cast<ISlowable*>(target))
                slow->OnSlowEffect(L->effectPower, L->effectDuration);
        }
        ++i;
    }
    // After the walk i equals the number of entries walked: with n = 3 and one entry, beams 1 and
    // 2 are switched off.
    for (int b = i; b < n; ++b)
        SetBeam(b, false, {}, {});
}
