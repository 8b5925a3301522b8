// BulletShooterRaycast: the ray gun. A plain shot hits at once along a 500 m ray from every
// muzzle (one "ArrowsShot" per ray): impact particles, pass-through targets (a soul it hits loads
// one special shot into it through OnChangeAmmo), damage to what it hits. A loaded special kind
// (or a gun without muzzles) fires one pooled projectile instead. With spin-up an automatic gun
// accelerates while its trigger is held, from the configured interval to m_MaxFiringRate within
// a quarter of a magazine; a pause of twice the initial interval starts a new burst. Spin-up
// counts real time, so a paused game does not cool the barrel.
#pragma once

#include <limits>
#include <vector>

#include "Weapons/BaseShooter.h"
#include "Weapons/IChangeAmmo.h"
#include "platform/data/Curve.h"
#include "platform/data/TypeInfo.h"

namespace platform {
class ParticleSystem;
class Text;
}  // namespace platform

class IDamageable;

namespace Weapons {

class BulletShooterRaycast : public BaseShooter, public IChangeAmmo {
  public:
    static void Reflect(platform::Registrar<BulletShooterRaycast>& r);
    static constexpr float kRayLength = 500;
    static constexpr float kShotVibration = 0.06f;
    static constexpr float kImpactScale = 0.5f;

    bool isAuto = false;
    bool CanAlwaysReload = false;
    float m_NormalDamage = 1;
    platform::LayerMask m_RayMask;
    PooledObject m_NormalParticles;
    platform::Ref<platform::ParticleSystem> m_MuzzleFlash;
    platform::Vector3 m_MuzzleFlashCorrection{0, 0, 0};  // degrees
    bool m_InertiaWeapon = false;                        // spin-up
    float m_MaxFiringRate = 0.07f;
    bool m_UseSoundDelay = false;
    int m_SoundPlayDelay = 0;
    platform::Ref<platform::Text> m_AmmoText;
    platform::Curve m_ReloadVibration;
    bool m_IsUlt = false;  // ray hits deal Ulti damage

    // Run-time state.
    float m_InitialFiringRate = 1;
    // Real time of the last shot; a gun never fired has no burst to continue.
    float m_lastshoottime = std::numeric_limits<float>::lowest();
    int m_Inertiacounter = 0;
    int shotCounter = 0;

    void Init() override;
    std::vector<MenuInfo> DetermineAndGetMenuInfo() override;
    void OnUpdate() override;
    void OnReset() override;
    bool ChangeProjectile(int _newProjId) override;
    void OnChangeAmmo(BonusType _Ammo) override;
    void PlayShootSound(float ratio);
    virtual void DamageTarget(IDamageable* _target, bool _critical, const platform::Vector3& _point,
                              float _damage);

  protected:
    void Shoot() override;
    void DoReload(bool force) override;
    void PlayEmptySound() override;

  private:
    // Spin-up for this shot; answers t, 0 at the initial interval and 1 at the fastest.
    float SpinUp();
    void ShootRays();
    void ShootProjectile();
    void Ray(const platform::Transform& muzzle);
    void UpdateAmmoText();
};

}  // namespace Weapons
