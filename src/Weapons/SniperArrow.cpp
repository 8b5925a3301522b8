/*
 * Calls a delayed strike on enemies around the impact. OnCollide starts the Strike coroutine and
 * stops the arrow; Strike lifts the arrow above the point, waits for m_ShootDelay, then searches
 * for colliders from the raised position. Enemies found get a beam effect, a hit mark and laser
 * damage.
 */
#include "Weapons/SniperArrow.h"

#include <algorithm>
#include <array>

#include "Enemies/Base_Enemy.h"
#include "Weapons/BurstSearch.h"
#include "core/ExtensionMethods.h"
#include "core/IDamageable.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/Tweens.h"

using namespace platform;

namespace Weapons {

void SniperArrow::Reflect(platform::Registrar<SniperArrow>& r) {
    r.Base<Weapons::Projectile>();
    r.Field("m_radius", &SniperArrow::m_radius, {0, kMaxBurstRadius});
    GATEHOLD_FIELDS(r, m_SniperArrowFX, m_MainFX, m_ShootDelay, m_sound, m_SniperMask);
}

void SniperArrow::OnCollide(const RaycastHit& _hit) {
    StartCoroutine(Strike(_hit.point));
    // Set before the base call so that this arrow does not reduce the combo, even if the strike
    // finds nobody.
    m_hitHitable = true;
    Projectile::OnCollide(_hit);
}

Routine SniperArrow::Strike(Vector3 _point) {
    Transform* self = transform();
    self->SetPosition(_point + math::Up * 5.0f);
    // The arrow jumps to 5 above the impact and eases to 10 above it during the same delay that
    // the strike waits.
    tween::Move(*self, _point + math::Up * 10.0f, m_ShootDelay).SetEase(Ease::OutBack);
    if (ParticleSystem* fx = m_MainFX.Get()) {
        // Stopped and cleared first, so a reused arrow does not show particles from its last use.
        fx->Stop(true);
        fx->Clear(true);
        fx->Play(true);
    }
    if (m_sound.IsSet()) m_sound.Play();

    co_await WaitForSeconds(m_ShootDelay);

    BurstScratch colliders;
    // Read after the wait, so the search and the beams start from the raised position and not from
    // the impact point.
    const Vector3 from = self->position();
    const int n = BurstColliders(from, m_radius, m_SniperMask, colliders);
    std::array<IDamageable*, kMaxTargets> taken{};
    int count = 0;
    const float strength = std::max(1.0f, m_ArcRatio);
    // The bound on count keeps the writes inside the fixed array; targets beyond kMaxTargets are
    // left out.
    for (int i = 0; i < n && count < kMaxTargets; ++i) {
        GameObject* go = colliders.colliders()[static_cast<size_t>(i)]->gameObject();
        auto* damageable = go->GetComponentInParent<IDamageable>();
        auto* enemy = go->GetComponentInParent<Enemies::Base_Enemy>();
        if (!damageable || !enemy) continue;
        // An enemy with several colliders turns up more than once but is struck once. Only the
        // first count entries are searched, as the rest are still null.
        if (std::find(taken.begin(), taken.begin() + count, damageable) != taken.begin() + count)
            continue;
        taken[static_cast<size_t>(count++)] = damageable;

        if (m_SniperArrowFX.isValid()) {
            if (GameObject* beam = m_SniperArrowFX.Get()) {
                beam->transform()->SetPosition(from);
                // The beam goes to the enemy's own aim node where one is set, otherwise to its
                // root.
                Transform* node =
                    enemy->m_TargetTransform ? enemy->m_TargetTransform.Get() : enemy->transform();
                Transform* dt = damageable->GetTransform();
                ExtensionMethods::LookAtDirection(*beam->transform(), from - node->position(),
                                                  dt ? dt->forward() : math::Forward);
            }
        }
        MarkHit(damageable);
        // There is no falloff: everyone in the radius takes the same damage, and a ratio below 1
        // counts as 1.
        damageable->OnDamageTaken(m_damage * strength, self, DamageType::Laser, math::Zero);
    }
}

}  // namespace Weapons
