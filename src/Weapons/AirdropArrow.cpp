#include "Weapons/AirdropArrow.h"

#include "Weapons/ExplosiveAirdrop.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"

using namespace platform;

namespace Weapons {

GATEHOLD_REFLECT_NAMED(Weapons::AirdropArrow, AirdropArrow) {
    r.Base<Weapons::Projectile>();
    r.Field("m_AirdropCrate", &Weapons::AirdropArrow::m_AirdropCrate);
}

void AirdropArrow::OnCollide(const RaycastHit& _hit) {
    Projectile::OnCollide(_hit);
    if (!m_AirdropCrate.isValid()) return;
    if (GameObject* crate = m_AirdropCrate.Get())
        if (auto* drop = crate->GetComponent<ExplosiveAirdrop>()) drop->OnSpawn(_hit.point);
}

}  // namespace Weapons
