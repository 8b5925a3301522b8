/*
 * Fires one pooled projectile per shot and refills the magazine through an optional reloader.
 * OnUpdate hands the automatic and always-reload flags to the inherited StepMagazine, while Shoot,
 * DoReload and PlayEmptySound supply the gun's own behaviour. ChangeProjectile loads another kind
 * and then goes through the same DoReload.
 */
#include "Weapons/BulletShooter.h"

#include "Weapons/Projectile.h"
#include "Weapons/WeaponReloader.h"
#include "platform/data/Reflect.h"
#include "platform/object/Transform.h"

using namespace platform;

namespace Weapons {

void BulletShooter::Reflect(platform::Registrar<BulletShooter>& r) {
    r.Base<BaseShooter>();
    GATEHOLD_FIELDS(r, m_isAuto, m_CanAlwaysReload);
    r.Validate([](BulletShooter& s, const platform::DataNode& node, platform::LoadContext& ctx) {
        Weapons::BaseShooter::ValidateGun(s, node, ctx);
    });
}

std::vector<MenuInfo> BulletShooter::DetermineAndGetMenuInfo() {
    return KindEntries("");
}

void BulletShooter::OnUpdate() {
    StepMagazine(m_isAuto, m_CanAlwaysReload);
}

void BulletShooter::Shoot() {
    const Vector3 aim = m_UseAimAssist ? AimAssistDirection() : FirstMuzzle()->forward();
    // An empty pool skips the round: nothing is spent, but the hand still feels the trigger.
    if (Projectile* round = TakeProjectile(aim)) {
        --_CurrentAmmo;
        OnShootEvent.Invoke();
        const Vector3 at = transform()->position();
        m_ShootSound.PlayAt(at);
        PlayAnimation("Shoot");
        _shotOnce = true;
        round->Fire(1, 1, true, nullptr);
        CountSpecialRound(&at);
    }
    Vibrate(kShotVibration, kShotAmplitude);
}

void BulletShooter::DoReload(bool force) {
    WeaponReloader* reloader = m_Reloader.Get();
    if (reloader) reloader->CanReload(true);
    // CheckForReload comes after CanReload(true) and runs even when forced. Force only overrides
    // its refusal: Reload still gets false, and if it declines, no event or sound follows and
    // CanReload(true) stands.
    const bool wanted = (reloader ? reloader->CheckForReload() : true) || force;
    if (!wanted || !Reload(false)) return;
    OnReloadEvent.Invoke();
    if (reloader) reloader->CanReload(false);
    m_ReloadSound.PlayAt(transform()->position());
}

void BulletShooter::PlayEmptySound() {
    m_EmptySound.PlayAt(transform()->position());
}

bool BulletShooter::ChangeProjectile(int _newProjId) {
    const Vector3 at = transform()->position();
    // The answer is true even when the kind could not be loaded; the count and the reload are then
    // skipped.
    if (!LoadKind(_newProjId, &at)) return true;
    m_CurrentBonusArrowAmount = m_MaxAmmo;
    DoReload(true);  // a full magazine of the new kind
    return true;
}

}  // namespace Weapons
