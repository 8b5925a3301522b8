// BaseAnimatorControls: the enemy animator's eight parameters by name, addressed by their
// CRC-32 hashes so per-frame writes cost no hashing. Sits next to the enemy's animator.
#pragma once

#include <cstdint>

#include "platform/anim/Animator.h"
#include "platform/object/Component.h"

namespace Enemies {

class BaseAnimatorControls : public platform::Component {
  public:
    static void Reflect(platform::Registrar<BaseAnimatorControls>& r);
    platform::Ref<platform::Animator> _animator;

    // Unset: the first compatible, initialised animator among the children, else the first
    // uninitialised one, else a warning.
    void Awake() override;

    // An animator with exactly the eight parameters, their types and order.
    static bool IsCompatible(const platform::Animator& animator);

    void GetHit();
    void Die();
    float Yhit() const;
    void Yhit(float value);
    float Xhit() const;
    void Xhit(float value);
    float Speed() const;
    void Speed(float value);
    float HitSpeed() const;
    void HitSpeed(float value);
    bool IsRagdoll() const;
    void IsRagdoll(bool value);
    bool DissolveOver() const;
    void DissolveOver(bool value);
    platform::Animator* Animator() const { return _animator.Get(); }
};

}  // namespace Enemies
