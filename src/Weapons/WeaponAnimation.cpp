#include "Weapons/WeaponAnimation.h"

#include "platform/anim/Animator.h"
#include "platform/data/Reflect.h"
#include "platform/object/Transform.h"
#include "platform/tween/Tweens.h"

using namespace platform;

GATEHOLD_REFLECT_NAMED(Weapons::WeaponAnimation, WeaponAnimation) {
    r.Method("PlayAnimation", &Weapons::WeaponAnimation::PlayAnimation);
}

GATEHOLD_REFLECT_NAMED(Weapons::WeaponAnimatorComp, WeaponAnimatorComp) {
    using W = Weapons::WeaponAnimatorComp;
    r.Base<Weapons::WeaponAnimation>();
    r.Field("m_Ani", &W::m_Ani);
    r.Field("m_AnimReloadSpeed", &W::m_AnimReloadSpeed);
}

GATEHOLD_REFLECT_NAMED(Weapons::GrenadeLauncherAnimation, GrenadeLauncherAnimation) {
    using G = Weapons::GrenadeLauncherAnimation;
    r.Base<Weapons::WeaponAnimation>();
    r.Field("m_Barrel", &G::m_Barrel);
    r.Field("m_Cannon", &G::m_Cannon);
    r.Field("BarrelRotateSpeed", &G::BarrelRotateSpeed);
    r.Field("CannonMoveSpeed", &G::CannonMoveSpeed);
    r.Field("CannonMoveBackSpeed", &G::CannonMoveBackSpeed);
}

namespace Weapons {

void WeaponAnimatorComp::PlayAnimation(const std::string& name) {
    Animator* animator = m_Ani.Get();
    if (!animator) return;
    animator->SetFloat("ReloadSpeed", m_AnimReloadSpeed);
    animator->SetTrigger(name);
}

void GrenadeLauncherAnimation::PlayAnimation(const std::string&) {
    Transform* cannon = m_Cannon.Get();
    Transform* barrel = m_Barrel.Get();
    if (!cannon && !barrel) return;
    Sequence s = tween::NewSequence();
    if (cannon) {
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
