// AirdropArrow: calls a supply crate down onto the point where it stops.
#pragma once

#include "Weapons/Projectile.h"
#include "platform/data/TypeInfo.h"

namespace Weapons {

class AirdropArrow : public Projectile {
  public:
    static void Reflect(platform::Registrar<AirdropArrow>& r);
    PooledObject m_AirdropCrate;  // crates carrying an ExplosiveAirdrop

    void OnCollide(const platform::RaycastHit& _hit) override;
};

}  // namespace Weapons
