/*
 * Turns hits on one weak point into damage to the whole boss. Awake finds the BossDataStorage
 * among the parents, and OnDamageTaken sends each accepted hit there, with a second blow when the
 * health runs out. ResetWP must refill _currentHP before hits count, while SetExposed only
 * switches the collider and glow and leaves health alone.
 */
#include "boss/BossWeakPoint.h"

#include "boss/BossDataStorage.h"
#include "platform/data/Enum.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"
#include "platform/runtime/Log.h"

using namespace platform;

void BossWeakPoint::Reflect(platform::Registrar<BossWeakPoint>& r) {
    r.Field("m_Type", &BossWeakPoint::m_Type);
    r.Field("m_MatchingTarget", &BossWeakPoint::m_MatchingTarget);
    r.Field("m_BreakSound", &BossWeakPoint::m_BreakSound);
    r.Field("m_Break_FX", &BossWeakPoint::m_Break_FX);
    r.Field("m_GlowFeedback", &BossWeakPoint::m_GlowFeedback);
}

const char* BossWeakPoint::TypeName(WeakPointType type) {
    switch (type) {
        case WeakPointType::Head:
            return "Head";
        case WeakPointType::HandLeft:
            return "HandLeft";
        case WeakPointType::HandRight:
            return "HandRight";
    }
    // Reached only by a value outside the enum.
    return "Head";
}

void BossWeakPoint::Awake() {
    m_Data = GetComponentInParent<BossDataStorage>(true);
}

void BossWeakPoint::SetExposed(bool exposed) {
    if (Collider* c = GetComponent<Collider>()) c->SetEnabled(exposed);
    if (GameObject* glow = m_GlowFeedback.Get()) glow->SetActive(exposed);
}

// Read back from the glow's own active flag, so a weak point without a glow object reports false.
bool BossWeakPoint::exposed() const {
    const GameObject* glow = m_GlowFeedback.Get();
    return glow && glow->activeSelf();
}

void BossWeakPoint::OnDamageTaken(float _damageReceived, Transform* _damageFrom, DamageType,
                                  const Vector3&) {
    // A broken weak point ignores further hits, so it breaks once per refill.
    if (_currentHP <= 0) return;
    BossDataStorage* data = m_Data.Get();
    const DamageSource by = DamageSourceOf(_damageFrom);
    // Health may end below 0, and the boss still takes the full hit: with 10 left, a hit of 15
    // leaves -5, costs the boss 15, then m_ExplosionDamage on top.
    _currentHP -= _damageReceived;
    if (data) data->DamageBoss(_damageReceived, BossDataStorage::kWeakPointFlash, "weakpoint", by);
    if (_currentHP > 0) return;
    if (GameObject* fx = m_Break_FX.Get()) {
        fx->transform()->SetPosition(transform()->position());
        if (ParticleSystem* ps = fx->GetComponent<ParticleSystem>()) ps->Play(true);
    }
    m_BreakSound.Play();
    GameEvents::WeakPointBroken(TypeName(m_Type));
    if (data) {
        // Set before the break damage, so the flag is already up when DamageBoss runs.
        data->m_GotHitHard = true;
        data->DamageBoss(m_ExplosionDamage, BossDataStorage::kWeakPointFlash, "break", by);
    }
}

void BossWeakPoint::LateUpdate() {
    Transform* target = m_MatchingTarget.Get();
    if (!target) {
        Debug::LogError("No target for Weakpoint has been set !", this);
        return;
    }
    transform()->SetPositionAndRotation(target->position(), target->rotation());
}
