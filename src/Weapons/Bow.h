// Bow: the player's main weapon, a grabbable object held in the bow hand. The other hand draws
// the string (ControllerInput calls Pull while its index trigger is held near the nock point and
// Release when it lets go). The draw value is the hand's projection on the m_start -> m_end axis;
// a held near-full draw charges a power shot (laser, sounds, particles, haptics) that releases
// by itself after 5 s. A shot launches the nocked arrow with strength draw x ratio.
//
// The projectile table (entry 3 the plain arrow) says which kinds the bow loads; a shot soul
// loads one special arrow (OnChangeAmmo) and the bow goes back to the plain arrow after the
// shot. Every frame the bow also recharges the stored special arrows of ArrowStorage.
//
// At most one nocking routine is pending: starting one cancels the one before, and nocking
// returns an arrow already on the string to its pool first, so no arrow is ever orphaned on the
// socket.
#pragma once

#include <vector>

#include "Weapons/ArrowsCooldownConfig.h"
#include "Weapons/BonusType.h"
#include "Weapons/IChangeAmmo.h"
#include "Weapons/SpecialWeaponProjectiles.h"
#include "core/PooledObject.h"
#include "interaction/IMenuDisplayable.h"
#include "interaction/MenuInfo.h"
#include "platform/audio/SoundEffect.h"
#include "platform/data/Curve.h"
#include "platform/data/RecordRef.h"
#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace platform {
class Animator;
class GameObject;
class LineRenderer;
class ParticleSystem;
class Rigidbody;
class Transform;
}  // namespace platform

namespace Weapons {

class Projectile;

class Bow : public platform::Component, public IMenuDisplayable, public IChangeAmmo {
  public:
    static void Reflect(platform::Registrar<Bow>& r);
    static constexpr int kPlainArrow = SpecialWeaponProjectiles::kPlainArrow;
    static constexpr float kShootThreshold = 0.25f;  // a release at or below shoots nothing
    static constexpr float kChargeThreshold = 0.9f;  // draw above which the charge builds
    static constexpr float kAutoReleaseTime = 5.0f;  // seconds above kChargeThreshold
    static constexpr float kFullCharge = 0.99f;
    static constexpr float kSocketDepth = 0.457f;  // nocked arrow's local z on the socket

    // Configuration.
    PooledObject m_arrowPool;  // the arrow nocked next; configured with the plain arrow's pool
    float m_grabThreshold = 0.15f;
    platform::Ref<platform::Transform> m_start;   // nock point at rest
    platform::Ref<platform::Transform> m_end;     // nock point at full draw
    platform::Ref<platform::Transform> m_socket;  // where a nocked arrow sits
    float m_TimeBeforePowerArrow = 1;
    float m_DelayBeforePowerArrow = 0.1f;
    platform::Ref<platform::ParticleSystem> m_PullingFX;
    platform::Ref<platform::LineRenderer> m_Laser;
    bool d_Orientmode = false;
    float m_MaxPowerShotRatio = 2;
    platform::SoundEffect m_ReleaseSound;
    platform::SoundEffect m_LoadSound;
    platform::SoundEffect m_ChargingSound;
    platform::SoundEffect m_ChargedSound;
    platform::SoundEffect m_ChargedIdleSound;
    platform::SoundEffect m_RealeaseChargedSound;
    int m_LoadedProjectile = kPlainArrow;
    platform::RecordRef<SpecialWeaponProjectiles> m_Projectiles;
    platform::RecordRef<ArrowsCooldownConfig> m_ProjectilesCooldowns;
    platform::Curve m_RealeaseVibration;
    platform::Curve m_RealeaseChargedVibration;

    // Run-time state (readable by whoever looks at the bow as a player would).
    PooledObject m_InitialArrowPools;
    platform::Ref<platform::Transform> m_pullingHand;
    platform::Ref<Projectile> m_currentArrow;
    platform::Ref<platform::Animator> m_animator;
    platform::Ref<platform::Rigidbody> m_rigidBody;
    float m_pullValue = 0;
    float m_ratio = 1;
    float m_LastPullDistance = 0;
    float m_PowerArrowTime = 0;
    float m_PowerLevel = 0;
    float m_lastVibVal = 0;
    platform::Vector3 m_PullingFXInitScale{0, 0, 0};
    bool m_Pulling = false;
    bool m_Pulled = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

    // Begins (or keeps) a draw: false when the hand is farther than m_grabThreshold from
    // m_start.
    bool Pull(platform::Transform* _hand);
    // Ends the draw, shooting when it was deeper than kShootThreshold. Always true.
    bool Release();
    void OnChangeAmmo(BonusType _Ammo) override;
    std::vector<MenuInfo> GetMenuInfo() override;
    // Loads the kind at table index `_newProjId`; always true (an unknown index loads nothing).
    bool ChangeProjectile(int _newProjId);

    // Unclamped draw value of a hand: 0 on the nock point, 1 at full draw.
    float CalculatePull(platform::Transform* _hand) const;
    // Turns the bow to aim away from the drawing hand.
    void OrientBow();
    // Puts `_arrow` on the string (returning an arrow already there to its pool).
    void UseArrow(platform::GameObject* _arrow);
    void FireArrow();
    void DecreaseCooldowns();

    // A nocking routine is pending.
    bool IsNocking() const;

  protected:
    // The routine that nocks an arrow from m_arrowPool after `_wait` seconds (0: next frame).
    // Any pending one is cancelled first.
    void BeginNocking(float _wait);

  private:
    platform::Routine CreateArrow(float _wait);
    void StopCharging();
    void ShrinkPullingFX();
    void ReturnToPool(Projectile& arrow);
    const ProjectileInfo* LoadedInfo() const;
    bool CheckTables();

    platform::Coroutine m_Nocking;
    int m_CheckedStorage = -1;  // ArrowStorage generation the tables were checked against
    bool m_StorageUsable = false;
    bool m_PullingFXShrunk = false;  // shrinking again every frame of a shallow draw is wasted  //
                                     // the storage's arrays follow this bow's table
};

}  // namespace Weapons
