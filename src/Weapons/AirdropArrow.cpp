/*
 * Extends the projectile's hit handling so that a pooled crate is sent to the point of impact.
 */
#include "Weapons/AirdropArrow.h"

#include "Weapons/ExplosiveAirdrop.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"

using namespace platform;

namespace Weapons {

void AirdropArrow::Reflect(platform::Registrar<AirdropArrow>& r) {
    r.Base<Weapons::Projectile>();
    GATEHOLD_FIELDS(r, m_AirdropCrate);
}

void AirdropArrow::OnCollide(const RaycastHit& _hit) {
    // The ordinary projectile hit is handled first; an arrow with no valid crate pool ends there.
    Projectile::OnCollide(_hit);
    if (!m_AirdropCrate.isValid()) return;
    if (GameObject* crate = m_AirdropCrate.Get())
        if (auto* drop = crate->GetComponent<ExplosiveAirdrop>()) drop->OnSpawn(_hit.point);
}

}  // namespace Weapons
