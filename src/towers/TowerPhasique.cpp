/*
 * Keeps a list of held enemies and damages the whole list in one pulse. Each frame OnUpdate drops
 * entries that are no longer valid, tops the list up through TowerTargetFinder and then runs the
 * base update. TriggerEffect works on that same list and also removes entries that have turned
 * invalid since. The level data decides how many enemies are held, how far the tower reaches and
 * how hard it hits.
 */
#include "towers/TowerPhasique.h"

#include "Enemies/Base_Enemy.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/Tweens.h"
#include "towers/TowerSimpleBase.h"
#include "towers/TowerSlow.h"

using namespace platform;

void TowerPhasique::Reflect(platform::Registrar<TowerPhasique>& r) {
    r.Base<TowerDefault>();
    GATEHOLD_FIELDS(r, m_ShotFX, m_AnimSocket, m_colliderPivot, m_Collider);
}

void TowerPhasique::Awake() {
    m_TargetEnemies.reserve(16);
    m_Walk.reserve(16);
}

// Here effectDuration is a head count, not a time: 2.6 holds 3 enemies. Without level data the
// count is 0.
int TowerPhasique::HeldCount() const {
    const TowerUpgrade* L = Level();
    return L ? math::RoundToInt(L->effectDuration) : 0;
}

void TowerPhasique::OnSetup() {
    TowerDefault::OnSetup();
    if (const TowerUpgrade* L = Level())
        PlaceRangeSphere(m_colliderPivot.Get(), m_Collider.Get(), RangeCentre().position(),
                         L->effectRange);
}

void TowerPhasique::OnUpdate() {
    const TowerUpgrade* L = Level();
    if (!L) return;
    // Erasing comes before the size check so that a freed place is refilled in the same frame:
    // with n = 3 and one of three enemies gone, the size drops to 2 and the finder adds one.
    std::erase_if(m_TargetEnemies,
                  [this](const Ref<Enemies::Base_Enemy>& e) { return !IsTargetValid(e.Get()); });
    const int n = HeldCount();
    if (static_cast<int>(m_TargetEnemies.size()) < n)
        TowerTargetFinder::GetMultipleTargets(m_TargetEnemies, n, L->effectRange,
                                              TowerTargetFinder::GetEnemyPos(*transform()));
    // Last, so that a WrappedTargetValidity call made from the base update is answered from the
    // list just refreshed.
    TowerDefault::OnUpdate();
}

void TowerPhasique::TriggerEffect() {
    const TowerUpgrade* L = Level();
    if (!L) return;
    m_ShootSound.PlayAt(transform()->position(), 0, 1, 1);
    if (ParticleSystem* fx = m_ShotFX.Get()) {
        fx->gameObject()->SetActive(true);
        fx->Stop();
        fx->Play();
    }
    if (Transform* socket = m_AnimSocket.Get())
        tween::NewSequence()
            .Append(tween::Scale(*socket, 1.2f, 0.08f).SetEase(Ease::OutCirc))
            .Append(tween::Scale(*socket, 1.0f, 0.5f).SetEase(Ease::OutBack))
            .SetTarget(socket);
    // The loop walks a copy because it erases from m_TargetEnemies, which would invalidate the
    // iterators of a loop over that list itself. As a member, the copy keeps its capacity between
    // shots.
    m_Walk = m_TargetEnemies;
    for (const auto& ref : m_Walk) {
        Enemies::Base_Enemy* target = ref.Get();
        if (IsTargetValid(target)) {
            Hit(*target, L->effectDamage, transform(), DamageType::Laser);
            PlayEffect(L->effectFX, target->transform()->position(), math::Identity());
        } else {
            // Matching by identity still singles out this entry when Get() returns null; comparing
            // pointers would match every null entry at once.
            std::erase_if(m_TargetEnemies, [&ref](const Ref<Enemies::Base_Enemy>& e) {
                return e.Identity() == ref.Identity();
            });
        }
    }
}
