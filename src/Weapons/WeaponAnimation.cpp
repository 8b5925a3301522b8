/*
 * Shows a gun's action through PlayAnimation, either by setting a trigger on an animator or by
 * building a tween sequence for a launcher's cannon and barrel. Parts that are not assigned are
 * skipped.
 */
#include "Weapons/WeaponAnimation.h"

#include "platform/anim/Animator.h"
#include "platform/data/Reflect.h"
#include "platform/object/Transform.h"
#include "platform/tween/Tweens.h"

using namespace platform;

namespace Weapons {

void WeaponAnimation::Reflect(platform::Registrar<WeaponAnimation>& r) {
    r.Method("PlayAnimation", &Weapons::WeaponAnimation::PlayAnimation);
}

void WeaponAnimatorComp::Reflect(platform::Registrar<WeaponAnimatorComp>& r) {
    r.Base<WeaponAnimation>();
    GATEHOLD_FIELDS(r, m_Ani, m_AnimReloadSpeed);
}

void GrenadeLauncherAnimation::Reflect(platform::Registrar<GrenadeLauncherAnimation>& r) {
    r.Base<WeaponAnimation>();
    GATEHOLD_FIELDS(r, m_Barrel, m_Cannon, BarrelRotateSpeed, CannonMoveSpeed, CannonMoveBackSpeed);
}

void WeaponAnimatorComp::PlayAnimation(const std::string& name) {
    Animator* animator = m_Ani.Get();
    if (!animator) return;
    // The speed is written before the trigger and on each call, so a changed m_AnimReloadSpeed
    // counts from the next animation on.
    animator->SetFloat("ReloadSpeed", m_AnimReloadSpeed);
    animator->SetTrigger(name);
}

void GrenadeLauncherAnimation::PlayAnimation(const std::string&) {
    Transform* cannon = m_Cannon.Get();
    Transform* barrel = m_Barrel.Get();
    if (!cannon && !barrel) return;
    Sequence s = tween::NewSequence();
    if (cannon) {
        // The two moves run one after the other: with 0.1 and 0.3 seconds the pump takes 0.4. Both
        // go to absolute heights, so repeated shots cannot make the cannon drift.
        s.Append(tween::LocalMoveY(*cannon, kCannonDown, CannonMoveSpeed));
        s.Append(tween::LocalMoveY(*cannon, kCannonRest, CannonMoveBackSpeed));
    }
    // The drum turns from the start, while the cannon pumps.
    if (barrel)
        s.Insert(0, tween::LocalRotateAdd(*barrel, Vector3(0, kBarrelTurn, 0), BarrelRotateSpeed)
                        .SetEase(Ease::OutElastic));
    s.SetTarget(this);
}

}  // namespace Weapons
