/*
 * Carries a shot through a fixed order: SpinUp sets the firing interval, the recoil tween uses it,
 * then Shoot picks rays or a pooled projectile and refreshes the ammo display and vibration. The
 * choice hangs on m_CurrentBonusArrowAmount, which ChangeProjectile sets to load a special shot.
 * Ray applies impact effects, pass-through and damage at once, while ShootProjectile leaves the
 * hit to the projectile. Init must run before the first shot.
 */
#include "Weapons/BulletShooterRaycast.h"

#include <algorithm>
#include <string>

#include "Enemies/Base_Enemy.h"
#include "Weapons/IPassTrough.h"
#include "Weapons/Projectile.h"
#include "Weapons/WeaponReloader.h"
#include "core/GameplayStatistics.h"
#include "core/HapticFeedback.h"
#include "core/IDamageable.h"
#include "core/PooledObject.h"
#include "core/StatisticsKeys.h"
#include "platform/data/Enum.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Text.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/tween/Tweens.h"

using namespace platform;

namespace Weapons {

void BulletShooterRaycast::Reflect(platform::Registrar<BulletShooterRaycast>& r) {
    r.Base<BaseShooter>();
    GATEHOLD_FIELDS(r, isAuto, CanAlwaysReload, m_NormalDamage, m_RayMask, m_NormalParticles,
                    m_MuzzleFlash, m_MuzzleFlashCorrection, m_InertiaWeapon, m_MaxFiringRate,
                    m_UseSoundDelay, m_SoundPlayDelay, m_AmmoText, m_ReloadVibration, m_IsUlt);
    r.Validate([](BulletShooterRaycast& s, const platform::DataNode& node,
                  platform::LoadContext& ctx) { Weapons::BaseShooter::ValidateGun(s, node, ctx); });
}

namespace {
const Color kAmmoRed{1, 0, 0, 1};
const Color kAmmoYellow{1, 0.92f, 0.016f, 1};
}  // namespace

void BulletShooterRaycast::Init() {
    // SpinUp overwrites m_FiringRate, so the configured interval is kept here for it to start from
    // and return to.
    m_InitialFiringRate = m_FiringRate;
}

std::vector<MenuInfo> BulletShooterRaycast::DetermineAndGetMenuInfo() {
    return KindEntries("Inf");
}

void BulletShooterRaycast::OnUpdate() {
    StepMagazine(isAuto, CanAlwaysReload);
}

void BulletShooterRaycast::OnReset() {
    BaseShooter::OnReset();
    shotCounter = 0;
}

float BulletShooterRaycast::SpinUp() {
    const float now = static_cast<float>(Time::realtimeSinceStartup());
    float t = 0;
    if (m_InertiaWeapon && isAuto && now - m_lastshoottime < 2 * m_InitialFiringRate) {
        // At least 1, so a magazine size of 0 cannot cause a division by zero.
        const int magazine = std::max(1, m_MaxAmmo);
        // With a magazine of 40, counter 5 gives 5 / 40 * 4 = 0.5 and counter 10 reaches 1. At 0.5
        // an interval going from 0.2 to 0.07 stands at 0.135.
        t = math::Clamp01(static_cast<float>(m_Inertiacounter) / static_cast<float>(magazine) * 4);
        m_FiringRate = math::Lerp(m_InitialFiringRate, m_MaxFiringRate, t);
        ++m_Inertiacounter;
    } else {
        // The shot that opens a burst leaves the counter at 0, so the second shot also gets t = 0
        // and the speed-up shows from the third.
        m_Inertiacounter = 0;
        m_FiringRate = m_InitialFiringRate;
    }
    m_lastshoottime = now;
    return t;
}

void BulletShooterRaycast::Shoot() {
    // Must come first: the recoil below takes m_FiringRate, which this call sets.
    const float t = SpinUp();
    _shotOnce = true;

    // Recoil: the previous kick is undone before the next one starts from rest.
    Transform& self = *transform();
    tween::RewindAll(self);
    tween::KillAll(self);
    tween::PunchPosition(self, Vector3(0, 0, -1.0f / 30.0f), m_FiringRate, 1, 1);

    if (m_CurrentBonusArrowAmount <= 0 && HasMuzzle())
        ShootRays();
    else
        ShootProjectile();

    UpdateAmmoText();
    // Spin-up strengthens the pulse with t, 0.5 giving 0.75; a gun without it uses full strength.
    Vibrate(kShotVibration, m_InertiaWeapon ? math::Lerp(0.5f, 1.0f, t) : 1.0f);
}

void BulletShooterRaycast::ShootRays() {
    // One round is spent per shot, however many muzzles cast a ray.
    --_CurrentAmmo;
    OnShootEvent.Invoke();
    if (!m_UseSoundDelay) {
        PlayShootSound(0);
    } else if (++shotCounter >= m_SoundPlayDelay) {
        // With m_SoundPlayDelay 3 the sound comes on shots 3, 6 and 9; OnReset restarts the count.
        shotCounter = 0;
        PlayShootSound(0);
    }
    PlayAnimation("Shoot");
    for (const Ref<Transform>& muzzle : m_ShootPointAndDirection)
        if (const Transform* m = muzzle.Get()) Ray(*m);
}

void BulletShooterRaycast::Ray(const Transform& muzzle) {
    GameplayStatistics::IncrementValue(StatisticsKeyName(StatisticsKeys::ArrowsShot), 1);
    const Vector3 origin = muzzle.position();
    Vector3 direction = muzzle.forward();
    RaycastHit hit;
    // The assist steps in only when the straight ray hits something that has no IDamageable. A
    // line that already meets a damageable, or nothing at all, keeps the muzzle's direction.
    if (m_UseAimAssist &&
        Physics::Raycast(origin, direction, hit, kRayLength, m_RayMask, Projectile::kTriggers) &&
        hit.transform && !hit.transform->gameObject()->GetComponent<IDamageable>())
        direction = AimAssistDirection();

    if (ParticleSystem* flash = m_MuzzleFlash.Get()) {
        flash->transform()->SetLocalEulerAngles(m_MuzzleFlashCorrection);
        flash->Play();
    }

    // Cast again because the assist may have changed the direction; everything below must use this
    // second hit.
    if (!Physics::Raycast(origin, direction, hit, kRayLength, m_RayMask, Projectile::kTriggers) ||
        !hit.transform)
        return;
    if (GameObject* fx = m_NormalParticles.Get()) {
        fx->transform()->SetPosition(hit.point);
        fx->transform()->SetLocalScale(Vector3(kImpactScale));
        if (auto* particles = fx->GetComponent<ParticleSystem>()) particles->Play();
    }
    GameObject* target = hit.transform->gameObject();
    // A ray has no projectile, so null is passed; a Combinator, for one, then absorbs nothing.
    if (IPassTrough* pass = target->GetComponent<IPassTrough>())
        pass->OnPassTrough(gameObject(), hit, nullptr);
    // A pass-through target may have put the object away (a soul pops): look again.
    if (!target->activeInHierarchy()) return;
    // Only the object the hit reports is searched, not its parents, unlike in BurstSearch.
    if (IDamageable* damageable = target->GetComponent<IDamageable>()) {
        if (auto* enemy = target->GetComponent<Enemies::Base_Enemy>()) enemy->GetHitByPlayer();
        DamageTarget(damageable, false, hit.point, m_NormalDamage);
    }
}

void BulletShooterRaycast::ShootProjectile() {
    Projectile* round = TakeProjectile(FirstMuzzle()->forward());
    // With no round from the pool no ammo is spent, though Shoot has already started the recoil
    // and still vibrates.
    if (!round) return;
    --_CurrentAmmo;
    OnShootEvent.Invoke();
    if (ParticleSystem* flash = m_MuzzleFlash.Get()) flash->Play();
    m_ShootSound.Play();
    PlayAnimation("Shoot");
    round->Fire(1, 1, true, nullptr);
    CountSpecialRound(nullptr);
}

void BulletShooterRaycast::DamageTarget(IDamageable* _target, bool _critical, const Vector3& _point,
                                        float _damage) {
    if (!_target) return;
    // A critical hit doubles the damage, 3 becoming 6; Ray passes false, so its hits are plain.
    const float amount = _critical ? _damage * 2 : _damage;
    _target->OnDamageTaken(amount, transform(), m_IsUlt ? DamageType::Ulti : DamageType::Basic,
                           _point);
}

void BulletShooterRaycast::PlayShootSound(float /*ratio*/) {
    m_ShootSound.PlayAt(transform()->position());
}

void BulletShooterRaycast::UpdateAmmoText() {
    Text* text = m_AmmoText.Get();
    if (!text) return;
    // Integer division sets the bounds: with 30 rounds red starts at 6 and yellow at 15, and with
    // 4 rounds red shows only at 0. Above half the colour is left alone, since DoReload is what
    // turns it back to white.
    if (_CurrentAmmo <= m_MaxAmmo / 5)
        text->color = kAmmoRed;
    else if (_CurrentAmmo <= m_MaxAmmo / 2)
        text->color = kAmmoYellow;
    text->SetText(std::to_string(_CurrentAmmo));
}

void BulletShooterRaycast::DoReload(bool force) {
    WeaponReloader* reloader = m_Reloader.Get();
    if (reloader) reloader->CanReload(true);
    const bool zone = reloader ? reloader->CheckForReload() : true;
    // The zone allows a normal reload, and having no reloader counts as being in it. Force also
    // works outside the zone, through the second half, and unlike in BulletShooter it is handed on
    // to Reload.
    const bool reloaded = (zone && Reload(force)) || (force && Reload(true));
    // Nothing to show when nothing happened (this runs every frame while the magazine is empty).
    if (!reloaded) return;
    if (HapticFeedback* haptics = HapticFeedback::Instance())
        haptics->Vibrate(m_Controller, m_ReloadVibration, m_ReloadCooldown, 1);
    OnReloadEvent.Invoke();
    if (reloader) reloader->CanReload(false);
    m_ReloadSound.Play();
    if (Text* text = m_AmmoText.Get()) {
        text->color = Color::White();
        text->SetText(std::to_string(_CurrentAmmo));
    }
}

void BulletShooterRaycast::PlayEmptySound() {
    Debug::Log("play empty Sound", this);
    m_EmptySound.Play();
}

bool BulletShooterRaycast::ChangeProjectile(int _newProjId) {
    // A kind that fails to load skips the reload and the count, yet the answer is still true.
    if (!LoadKind(_newProjId, nullptr)) return true;
    DoReload(true);
    m_CurrentBonusArrowAmount = 1;  // one projectile shot of the new kind, then rays again
    return true;
}

void BulletShooterRaycast::OnChangeAmmo(BonusType _Ammo) {
    // Having no m_Projectiles and asking for an unlisted bonus end the same way: an error is
    // logged and the loaded kind stays.
    const int index = m_Projectiles ? m_Projectiles->IndexOf(_Ammo) : -1;
    if (index < 0) {
        Debug::LogError("No arrow find for bonus " + EnumName(_Ammo) +
                            ", maybe edit Weapon Projectiles data bonusTypes ",
                        this);
        return;
    }
    ChangeProjectile(index);
}

}  // namespace Weapons
