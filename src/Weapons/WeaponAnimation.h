// WeaponAnimation: how a gun shows its shots and reloads ("Shoot", "Reload"). The base shows
// nothing; WeaponAnimatorComp drives an animator by trigger name, GrenadeLauncherAnimation pumps
// the launcher's cannon and turns its barrel drum whatever the name.
#pragma once

#include <string>

#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace platform {
class Animator;
class Transform;
}  // namespace platform

namespace Weapons {

class WeaponAnimation : public platform::Component {
  public:
    static void Reflect(platform::Registrar<WeaponAnimation>& r);
    virtual void PlayAnimation(const std::string& /*name*/) {}
};

class WeaponAnimatorComp : public WeaponAnimation {
  public:
    static void Reflect(platform::Registrar<WeaponAnimatorComp>& r);
    platform::Ref<platform::Animator> m_Ani;
    float m_AnimReloadSpeed = 1;

    void PlayAnimation(const std::string& name) override;
};

class GrenadeLauncherAnimation : public WeaponAnimation {
  public:
    static void Reflect(platform::Registrar<GrenadeLauncherAnimation>& r);
    static constexpr float kCannonDown = 0.11f;  // local height of the pumped cannon
    static constexpr float kCannonRest = 0.13f;
    static constexpr float kBarrelTurn = 90;  // degrees about the drum's own vertical axis

    platform::Ref<platform::Transform> m_Barrel;
    platform::Ref<platform::Transform> m_Cannon;
    float BarrelRotateSpeed = 0;  // seconds
    float CannonMoveSpeed = 0;
    float CannonMoveBackSpeed = 0;

    void PlayAnimation(const std::string& name) override;
};

}  // namespace Weapons
