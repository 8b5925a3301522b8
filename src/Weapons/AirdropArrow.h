// AirdropArrow: calls a supply crate down onto the point where it stops.
#pragma once

#include "Weapons/Projectile.h"

namespace Weapons {

class AirdropArrow : public Projectile {
  public:
    PooledObject m_AirdropCrate;  // crates carrying an ExplosiveAirdrop

    void OnCollide(const platform::RaycastHit& _hit) override;
};

}  // namespace Weapons
