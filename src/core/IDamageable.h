// IDamageable: everything weapons, towers, the ultimate and the gate can hurt.
#pragma once

#include "core/DamageType.h"
#include "platform/math/Math.h"

namespace platform {
class Transform;
}

class IDamageable {
  public:
    virtual ~IDamageable() = default;
    // _damageFrom may be null; an impact point of (0, 0, 0) means there is none.
    virtual void OnDamageTaken(float _damageReceived, platform::Transform* _damageFrom,
                               DamageType _damageType,
                               const platform::Vector3& _damageImpactPoint) = 0;
    virtual platform::Transform* GetTransform() = 0;
};
