// SoulPopper: a shootable prop that releases a soul each time an arrow passes through it, then
// cools down (tinted red) while it wobbles; shots while cooling are ignored.
#pragma once

#include "Weapons/BonusType.h"
#include "Weapons/IPassTrough.h"
#include "core/PooledObject.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/render/Material.h"

class SoulPopper : public platform::Component, public Weapons::IPassTrough {
  public:
    static void Reflect(platform::Registrar<SoulPopper>& r);
    // Configuration.
    PooledObject m_SoulPool;
    BonusType m_BonusType = BonusType::random;

    // State.
    bool m_Cooling = false;
    platform::Ref<platform::Material> m_Material;  // the renderer's own instance

    static constexpr float kPunchTime = 0.7f;

    void Awake() override;
    void OnPassTrough(platform::GameObject* launcher, const platform::RaycastHit& hit,
                      Weapons::Projectile* projectile) override;
};
