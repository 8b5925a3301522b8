// BaseShooter: the magazine and trigger logic shared by the guns' two shooters (BulletShooter,
// which fires pooled projectiles, and BulletShooterRaycast, which hits along rays). BaseWeapon
// feeds it the holding hand's trigger each frame and then calls OnUpdate; the reloader next to it
// (WeaponReloader or TriggerReloader) says when a reload may happen.
//
// Magazine: full -> firing -> empty (an empty click every 0.25 s while the trigger is held) ->
// reloaded, at the earliest m_ReloadCooldown after the previous reload. Semi-automatic guns fire
// once per press, automatic ones every fire interval while the trigger is held. Dropping the gun
// resets the trigger state (the next press fires at once); magazine and loaded kind stay.
//
// Special kinds come from the same projectile table and stored counts (ArrowStorage) as the
// bow's: a kind loaded into a gun spends one stored unit when its special rounds run out, or when
// it is left before that. Guns never recharge the counts. A gun whose table lists other kinds
// than the storage's leaves the counts alone (as the bow does).
//
// The fields both shooters configure alike live here; the automatic and always-reload flags are
// spelled differently by each shooter and live with it.
#pragma once

#include <span>
#include <vector>

#include "Weapons/SpecialWeaponProjectiles.h"
#include "core/GameEvents.h"
#include "core/PooledObject.h"
#include "interaction/IMenuDisplayable.h"
#include "interaction/MenuInfo.h"
#include "platform/audio/SoundEffect.h"
#include "platform/data/EventList.h"
#include "platform/data/RecordRef.h"
#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/scene/LayerMask.h"
#include "platform/xr/HeadsetState.h"

namespace platform {
class DataNode;
class LoadContext;
class Material;
class SpriteRenderer;
class Transform;
}  // namespace platform

namespace Weapons {

class Projectile;
class WeaponAnimation;
class WeaponCanonSwapper;
class WeaponReloader;

class BaseShooter : public platform::Component, public IMenuDisplayable, public IDamageSource {
  public:
    static void Reflect(platform::Registrar<BaseShooter>& r);
    static constexpr int kPlainRound = SpecialWeaponProjectiles::kPlainArrow;
    static constexpr float kEmptyClickInterval = 0.25f;
    static constexpr float kMaxReloadCooldown = 9999;
    // Aim assist: how far it looks, and how far off the muzzle's line (per metre of distance and
    // unit of width) a hit may lie and still be aimed at.
    static constexpr float kAimAssistRange = 250;
    static constexpr float kAimAssistCone = 0.065f;

    // Configuration.
    std::vector<platform::Ref<platform::Transform>> m_ShootPointAndDirection;  // muzzles
    platform::Ref<WeaponReloader> m_Reloader;
    int m_MaxAmmo = 1;
    platform::Ref<WeaponAnimation> m_Animation;
    platform::RecordRef<SpecialWeaponProjectiles> m_Projectiles;
    float m_ReloadCooldown = 0;
    bool m_CanReloadEmpty = true;  // a reload is also allowed with a full magazine
    PooledObject m_Projectile;     // fired now; configured with the plain round's pool
    float m_FiringRate = 1;        // seconds between shots
    bool m_UseAimAssist = false;
    float m_AimAssistWidth = 0;
    platform::LayerMask _EnemyMask;  // what the aim assist sees
    platform::SoundEffect m_ShootSound;
    platform::SoundEffect m_ReloadSound;
    platform::SoundEffect m_EmptySound;
    platform::EventList OnShootEvent;
    platform::EventList OnReloadEvent;
    platform::Ref<platform::SpriteRenderer> m_NoAmmoIcon;
    platform::RecordRef<platform::Material> m_WeaponGlowMaterial;
    int m_LoadedProjectile = kPlainRound;

    // Run-time state.
    float m_CurrentReloadCD = 0;
    bool IsTriggerOn = false;  // the trigger went down this frame
    bool m_IsPressed = false;  // the trigger is held
    platform::xr::Controller m_Controller = platform::xr::Controller::None;
    int _CurrentAmmo = 0;
    bool _reloadedOnce = false;
    bool _shotOnce = false;
    PooledObject m_DefaultProj;  // the plain round's pool
    int m_CurrentBonusArrowAmount = 0;
    platform::Ref<WeaponCanonSwapper> m_Swapper;

    // The player's, named by the shooter's type: its rays' and its rounds' blows.
    DamageSource GetDamageSource() const override {
        return {DamageSourceKind::Player, GetType().Name()};
    }

    // IMenuDisplayable: the entries of DetermineAndGetMenuInfo.
    std::vector<MenuInfo> GetMenuInfo() override { return DetermineAndGetMenuInfo(); }
    virtual std::vector<MenuInfo> DetermineAndGetMenuInfo() { return {}; }
    // The frame step of a held gun (BaseWeapon calls it after reading the trigger).
    virtual void OnUpdate() {}
    // The gun is not held: trigger state cleared, the next press fires at once.
    virtual void OnReset();
    virtual void Init() {}

    // Refills the magazine when `forceReload`, or when the cooldown is over and (the magazine is
    // not full or m_CanReloadEmpty). True when it refilled.
    bool Reload(bool forceReload);
    // Loads the kind at table index `_newProjId` (the action of the menu entries); always true.
    virtual bool ChangeProjectile(int _newProjId) = 0;

    void Awake() override;
    void Start() override;
    void Update() override;

    // The content check of a gun's fields; each shooter type registers it as its validator.
    static void ValidateGun(BaseShooter& shooter, const platform::DataNode& node,
                            platform::LoadContext& ctx);

    std::span<const platform::Ref<platform::Transform>> muzzles() const {
        return m_ShootPointAndDirection;
    }
    // The first muzzle; the gun's own node when it has none (a template fault the content check
    // reports), so every shot still has a place and a direction.
    platform::Transform* FirstMuzzle() const;
    // Where the aim assist sends a shot from the first muzzle: at the centre of a damageable's
    // collider close enough to the muzzle's line, else along the muzzle.
    platform::Vector3 AimAssistDirection() const;
    // The time between shots the gun uses now.
    float fireInterval() const { return m_FiringRate; }
    float fireCounter() const { return m_FireCounter; }

  protected:
    // One frame of the magazine: counters, firing, empty clicks, reload, the no-ammo icon.
    void StepMagazine(bool automatic, bool alwaysReload);
    virtual void Shoot() = 0;
    virtual void DoReload(bool force) = 0;
    virtual void PlayEmptySound() = 0;

    // The common part of loading kind `index`: spends the unit of a partly used special
    // magazine, shows the barrel, tints the glow, switches the pool and plays the kind's equip
    // sound (at `equipAt`, or without position). False when nothing is to load.
    bool LoadKind(int index, const platform::Vector3* equipAt);
    // The special-round countdown after a projectile shot: the last special round spends one
    // stored unit and the gun goes back to plain rounds.
    void CountSpecialRound(const platform::Vector3* equipAt);
    // One entry per stored kind, like the bow's menu; unlimited kinds read `unlimitedText`.
    std::vector<MenuInfo> KindEntries(const char* unlimitedText);
    // A projectile from m_Projectile's pool, placed at the first muzzle looking along `aim`
    // and tinted with the loaded kind's colour; nullptr when the pool gives none.
    Projectile* TakeProjectile(const platform::Vector3& aim);
    const ProjectileInfo* Kind(int index) const;
    // The stored counts follow this gun's table (checked again when a level brings its own
    // storage).
    bool StorageUsable();
    void SpendStored(int index);
    void TintGlow(int index);
    void Vibrate(float duration, float amplitude) const;
    void PlayAnimation(const char* name) const;
    bool HasMuzzle() const;

    float m_FireCounter = 0;   // time since the last shot
    float m_EmptyClickCD = 0;  // time to the next empty click

  private:
    int m_CheckedStorage = -1;
    bool m_StorageUsable = false;
};

}  // namespace Weapons
