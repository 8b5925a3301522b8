/*
 * Runs the magazine, the shot timer and the special kinds that the derived shooters share.
 * StepMagazine is one frame of a held gun and calls the derived Shoot, PlayEmptySound and
 * DoReload, while Update only runs down the reload cooldown. LoadKind and CountSpecialRound switch
 * between kinds and must keep m_Projectile, m_LoadedProjectile, the barrel and the glow in step.
 * TakeProjectile then draws from whichever pool m_Projectile holds.
 */
#include "Weapons/BaseShooter.h"

#include <algorithm>
#include <string>

#include "Weapons/ArrowStorage.h"
#include "Weapons/Projectile.h"
#include "Weapons/WeaponAnimation.h"
#include "Weapons/WeaponCanonSwapper.h"
#include "Weapons/WeaponReloader.h"
#include "core/HapticFeedback.h"
#include "core/IDamageable.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"

using namespace platform;

namespace Weapons {

// A gun fires from its muzzles, rounds of its plain pool, from a magazine: without any of them it
// is a template fault (reported at its pointers; the gun still degrades gently at run time).
void BaseShooter::ValidateGun(BaseShooter& s, const DataNode& node, LoadContext& ctx) {
    // Each fault is reported at its field when the node has one, else at the gun's node, so the
    // message still has a place.
    const DataNode muzzles = node.Member("m_ShootPointAndDirection");
    if (s.m_ShootPointAndDirection.empty())
        ctx.Tolerated(muzzles.IsMissing() ? node : muzzles,
                      "a gun needs at least one muzzle in \"m_ShootPointAndDirection\" (it fires "
                      "from its own node without)");
    if (s.m_MaxAmmo < 1)
        ctx.Tolerated(node.Member("m_MaxAmmo").IsMissing() ? node : node.Member("m_MaxAmmo"),
                      "a magazine holds at least 1 round (\"m_MaxAmmo\")");
    if (!s.m_Projectile.isValid())
        ctx.Tolerated(node, "a gun needs \"m_Projectile\", the pool of its plain round");
    // The table is optional: a gun without one passes this check, and Kind then gives nullptr for
    // each index.
    if (const SpecialWeaponProjectiles* table = s.m_Projectiles.get();
        table && !table->At(kPlainRound))
        ctx.Tolerated(node.Member("m_Projectiles"), "the projectile table has no entry " +
                                                        std::to_string(kPlainRound) +
                                                        " (the plain round)");
}

void BaseShooter::Reflect(platform::Registrar<BaseShooter>& r) {
    GATEHOLD_FIELDS(r, m_ShootPointAndDirection, m_Reloader, m_MaxAmmo, m_Animation, m_Projectiles,
                    m_ReloadCooldown, m_CanReloadEmpty, m_Projectile, m_FiringRate, m_UseAimAssist,
                    m_AimAssistWidth, _EnemyMask, m_ShootSound, m_ReloadSound, m_EmptySound,
                    OnShootEvent, OnReloadEvent, m_NoAmmoIcon, m_WeaponGlowMaterial,
                    m_LoadedProjectile);
    r.Method("Reload", &Weapons::BaseShooter::Reload);
    r.Method("ChangeProjectile", &Weapons::BaseShooter::ChangeProjectile);
}

void BaseShooter::Awake() {
    // Must be copied before a special kind replaces m_Projectile, because CountSpecialRound
    // restores the plain pool from it. Init comes last, so an override finds both this and the
    // swapper set.
    m_DefaultProj = m_Projectile;
    m_Swapper = GetComponent<WeaponCanonSwapper>();
    Init();
}

void BaseShooter::Start() {
    _CurrentAmmo = m_MaxAmmo;
    m_FireCounter = m_FiringRate + 1;  // a gun never fired is ready
    if (!HasMuzzle())
        Debug::LogWarning("Gun without a muzzle, firing from its own node: " + gameObject()->name,
                          this);
}

void BaseShooter::Update() {
    // The clamp makes the cooldown end at exactly 0, which the equality test in Reload depends on.
    m_CurrentReloadCD = std::clamp(m_CurrentReloadCD - Time::deltaTime(), 0.0f, kMaxReloadCooldown);
}

void BaseShooter::OnReset() {
    IsTriggerOn = false;
    m_IsPressed = false;
    m_FireCounter = m_FiringRate + 1;
}

bool BaseShooter::Reload(bool forceReload) {
    // A forced reload skips both the cooldown and the ammo test, but still restarts the cooldown
    // below. Unforced, a gun with 6 of 6 rounds reloads only if m_CanReloadEmpty is set.
    const bool allowed =
        forceReload || (m_CurrentReloadCD == 0 && (_CurrentAmmo < m_MaxAmmo || m_CanReloadEmpty));
    if (!allowed) return false;
    _CurrentAmmo = m_MaxAmmo;
    m_CurrentReloadCD = m_ReloadCooldown;
    _reloadedOnce = true;
    PlayAnimation("Reload");
    return true;
}

// The order matters: timers first, then the shot or the empty click, then the reload, then the
// icon, which so shows the ammo after all of them.
void BaseShooter::StepMagazine(bool automatic, bool alwaysReload) {
    const float dt = Time::deltaTime();
    m_EmptyClickCD = std::max(0.0f, m_EmptyClickCD - dt);
    m_FireCounter += dt;
    if (m_FireCounter >= m_FiringRate && _CurrentAmmo > 0) {
        // IsTriggerOn lasts one frame, so a semi-automatic press made before the interval is over
        // does not fire later. An automatic gun needs only the held trigger.
        const bool fire = automatic ? m_IsPressed : IsTriggerOn && m_IsPressed;
        if (fire) {
            // Clearing this also keeps the press that fired the last round from going on to an
            // empty click.
            if (!automatic) m_IsPressed = false;  // one shot per press
            // Time past the interval is dropped, not carried over: at an interval of 0.1 s and
            // frames of 0.03 s a shot comes every fourth frame, 0.12 s apart.
            m_FireCounter = 0;
            Shoot();
        }
    } else if (_CurrentAmmo <= 0 && m_IsPressed && m_EmptyClickCD <= 0) {
        PlayEmptySound();
        m_EmptyClickCD = kEmptyClickInterval;
    }
    // Comes after the shot, so a magazine emptied in this frame can ask for its reload at once.
    // The request is unforced; the derived shooter decides what follows.
    if (alwaysReload || _CurrentAmmo <= 0) DoReload(false);
    if (SpriteRenderer* icon = m_NoAmmoIcon.Get()) icon->SetEnabled(_CurrentAmmo <= 0);
}

bool BaseShooter::HasMuzzle() const {
    for (const Ref<Transform>& m : m_ShootPointAndDirection)
        if (m) return true;
    return false;
}

Transform* BaseShooter::FirstMuzzle() const {
    if (!m_ShootPointAndDirection.empty())
        if (Transform* m = m_ShootPointAndDirection.front().Get()) return m;
    return transform();
}

Vector3 BaseShooter::AimAssistDirection() const {
    const Transform* muzzle = FirstMuzzle();
    const Vector3 origin = muzzle->position();
    const Vector3 forward = muzzle->forward();
    RaycastHit hit;
    // The cast reports one hit, within _EnemyMask. The damageable may sit on a parent of the
    // collider that was hit.
    if (!Physics::SphereCast(origin, m_AimAssistWidth, forward, hit, kAimAssistRange, _EnemyMask,
                             Projectile::kTriggers) ||
        !hit.collider || !hit.collider->gameObject()->GetComponentInParent<IDamageable>())
        return forward;
    // Only what lies close enough to the muzzle's line for its distance pulls the shot.
    const Vector3 onLine = origin + forward * hit.distance;
    // The allowed offset grows with distance and width: at 10 m and width 2 a hit may lie 10 *
    // 0.065 * 2 = 1.3 m off the line.
    if (math::Distance(hit.point, onLine) > hit.distance * kAimAssistCone * m_AimAssistWidth)
        return forward;
    // Aims at the centre of the collider's bounds, not at the touched point. A centre exactly on
    // the muzzle gives no direction to normalize, hence the fallback to forward.
    const Vector3 to = hit.collider->bounds().center - origin;
    return math::SqrMagnitude(to) > 0 ? math::Normalize(to) : forward;
}

const ProjectileInfo* BaseShooter::Kind(int index) const {
    return m_Projectiles ? m_Projectiles->At(index) : nullptr;
}

bool BaseShooter::StorageUsable() {
    // The answer is kept per storage generation, so the tables are compared, and a mismatch
    // logged, once per generation. m_CheckedStorage starts at -1 and generations at 0, which
    // forces the first check.
    if (m_CheckedStorage == ArrowStorage::Generation()) return m_StorageUsable;
    m_CheckedStorage = ArrowStorage::Generation();
    std::string why;
    m_StorageUsable = ArrowStorage::Follows(m_Projectiles.get(), why);
    if (!why.empty())
        Debug::LogError("Gun projectile table " + m_Projectiles.path() +
                            " differs from the arrow storage's table: " + why +
                            "; stored arrows are not used",
                        this);
    return m_StorageUsable;
}

void BaseShooter::SpendStored(int index) {
    const ProjectileInfo* info = Kind(index);
    if (!info || info->m_MaxAmount == 0 || !StorageUsable()) return;
    // Takes one unit and keeps the result in range: 1 becomes 0, 0 stays 0, and 7 with a maximum
    // of 5 becomes 5.
    ArrowStorage::SetCount(index, std::clamp(ArrowStorage::Count(index) - 1, 0, info->m_MaxAmount));
}

void BaseShooter::TintGlow(int index) {
    Material* glow = m_WeaponGlowMaterial.get();
    const ProjectileInfo* info = Kind(index);
    if (glow && info) glow->SetColor(info->m_Info.m_Color);
}

// Reads m_CurrentBonusArrowAmount but does not set it, so a caller that gives the new kind its
// rounds must do so after this call. With a magazine of 6, leaving a kind at 4 rounds spends a
// unit, while leaving it at 6 spends none.
bool BaseShooter::LoadKind(int index, const Vector3* equipAt) {
    const ProjectileInfo* info = Kind(index);
    if (!info) {
        Debug::LogError("Gun: no projectile-table entry " + std::to_string(index), this);
        return false;
    }
    if (index == m_LoadedProjectile) return false;
    // Leaving a partly used special magazine still spends its unit.
    if (m_CurrentBonusArrowAmount < m_MaxAmmo) SpendStored(m_LoadedProjectile);
    if (WeaponCanonSwapper* swapper = m_Swapper.Get()) swapper->SwapCanon(index);
    // Set only after SpendStored above, which has to charge the kind being left.
    m_LoadedProjectile = index;
    TintGlow(index);
    if (equipAt)
        info->m_SoundOnEquip.PlayAt(*equipAt);
    else
        info->m_SoundOnEquip.Play();
    m_Projectile = info->m_Proj;
    return true;
}

// Counting from 3, two calls only lower the count and the third reaches 0, spends the unit and
// restores the plain round. At 0 it returns at once, so plain rounds cost nothing here.
void BaseShooter::CountSpecialRound(const Vector3* equipAt) {
    if (m_CurrentBonusArrowAmount <= 0) return;
    if (--m_CurrentBonusArrowAmount > 0) return;
    // Must run while m_LoadedProjectile still names the special kind; it is set to the plain round
    // at the end.
    SpendStored(m_LoadedProjectile);
    TintGlow(kPlainRound);
    if (const ProjectileInfo* plain = Kind(kPlainRound)) {
        if (equipAt)
            plain->m_SoundOnEquip.PlayAt(*equipAt);
        else
            plain->m_SoundOnEquip.Play();
    }
    m_Projectile = m_DefaultProj;
    if (WeaponCanonSwapper* swapper = m_Swapper.Get()) swapper->SwapCanon(kPlainRound);
    m_LoadedProjectile = kPlainRound;
}

std::vector<MenuInfo> BaseShooter::KindEntries(const char* unlimitedText) {
    std::vector<MenuInfo> entries;
    const SpecialWeaponProjectiles* table = m_Projectiles.get();
    if (!table) return entries;
    const bool usable = StorageUsable();
    entries.reserve(table->m_ProjectilesInfo.size());
    // No entry is skipped, so a menu position equals its table index, the number ChangeProjectile
    // receives on confirm.
    for (int i = 0; i < table->Count(); ++i) {
        MenuInfo entry = ArrowStorage::KindEntry(*table->At(i), i, usable, unlimitedText);
        entry.m_ConfirmDelegate = ConfirmDelegate::Of<&BaseShooter::ChangeProjectile>(this, i);
        entries.push_back(std::move(entry));
    }
    return entries;
}

Projectile* BaseShooter::TakeProjectile(const Vector3& aim) {
    GameObject* go = m_Projectile.Get();
    if (!go) return nullptr;
    auto* projectile = go->GetComponent<Projectile>();
    if (!projectile) {
        Debug::LogWarning("Gun: pool " + m_Projectile.ID + " gives no projectile", this);
        // The object has already been taken from the pool, so it is switched off rather than left
        // active in the scene.
        go->SetActive(false);
        return nullptr;
    }
    // Pooled rounds are reused, so the colour is written at every take; otherwise a trail could
    // show that of an earlier kind.
    if (const ProjectileInfo* info = Kind(m_LoadedProjectile))
        if (TrailRenderer* trail = projectile->trail()) {
            trail->startColor = info->m_Info.m_Color;
            trail->endColor = info->m_Info.m_Color;
        }
    projectile->m_FiredFrom = GetDamageSource();  // the kills of its rounds are the gun's
    Transform* t = go->transform();
    t->SetPosition(FirstMuzzle()->position());
    t->SetRotation(math::LookRotation(aim, math::Up, t->rotation()));
    return projectile;
}

void BaseShooter::Vibrate(float duration, float amplitude) const {
    if (HapticFeedback* haptics = HapticFeedback::Instance())
        haptics->Vibrate(m_Controller, duration, amplitude);
}

void BaseShooter::PlayAnimation(const char* name) const {
    if (WeaponAnimation* animation = m_Animation.Get()) animation->PlayAnimation(name);
}

}  // namespace Weapons
