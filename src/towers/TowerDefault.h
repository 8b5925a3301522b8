// TowerDefault: the base of every tower kind: the reload, the range on the ground plane, what
// makes a target valid, the target requests, the upgrades level by level and the upgrade entry
// of the build point's menu. The build point drives its tower: OnUpdate is called by it every
// frame while the tower stands and is not knocked out; a tower has no frame step of its own.
//
// L is the current level, m_TowerData's level m_CurrentLevel. A tower whose data has no levels
// is inert: it never reloads, fires or asks for targets, and its entry reads "- Max -".
#pragma once

#include <vector>

#include "core/DamageType.h"
#include "core/GameEvents.h"
#include "interaction/MenuInfo.h"
#include "platform/audio/SoundEffect.h"
#include "platform/data/RecordRef.h"
#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "towers/TowerUpgradeData.h"

namespace platform {
class GameObject;
class ParticleSystem;
class Renderer;
class Transform;
}  // namespace platform
namespace Enemies {
class Base_Enemy;
}

class TowerDefault : public platform::Component, public IDamageSource {
  public:
    static void Reflect(platform::Registrar<TowerDefault>& r);
    static constexpr const char* kMaxLabel = "- Max -";

    platform::RecordRef<TowerUpgradeData> m_TowerData;
    int m_CurrentLevel = 0;
    std::vector<platform::Ref<platform::GameObject>> m_LevelsDisplay;
    platform::Ref<platform::GameObject> m_ReloadBar;
    platform::Ref<platform::Renderer> m_ReloadBarRend;
    platform::Ref<platform::Transform> m_ReloadBarPivot;
    int m_ArrowToUnlock = 0;  // a projectile-table index
    platform::SoundEffect m_ShootSound;
    float m_SoundDelay = 0;

    // Run-time state.
    platform::Ref<platform::Transform> m_RangePivot;  // set by the build point
    float m_time = 0;
    float m_ReloadingState = 0;
    platform::Ref<Enemies::Base_Enemy> m_CurrentTarget;
    platform::Ref<platform::ParticleSystem> m_MoneyMoneyMoney;  // set by the build point
    int m_LayerMask = 0;

    void OnEnable() override;

    virtual void OnUpdate();
    virtual bool WrappedTargetValidity();
    virtual void FindNewTarget();
    virtual void TriggerEffect() {}
    // Buys the next level: false, changing nothing, at the last level or when the wallet
    // refuses.
    virtual bool OnUpgrade();
    virtual void OnSetup();

    void ProcessReload();
    bool IsTargetValid(const Enemies::Base_Enemy* _target) const;
    bool IsTargetInRange(const platform::Transform& _targetTrs) const;
    float GetTowerRange() const;
    // The upgrade entry; valid until the next call.
    const MenuInfo& GetMenuInfo();

    // The current level, nullptr without one.
    const TowerUpgrade* Level() const;
    bool AtLastLevel() const;

    // A tower's blows are the tower's, named by its kind.
    DamageSource GetDamageSource() const override {
        return {DamageSourceKind::Tower, GetType().Name()};
    }

  protected:
    // Where the range is measured from: the range pivot, else the tower.
    const platform::Transform& RangeCentre() const;
    // Deals damage the way towers do: the hit is not the player's.
    static void Hit(Enemies::Base_Enemy& target, float damage, platform::Transform* from,
                    DamageType damageType);
    // Takes an effect from the level's pool and puts it at a pose (under `parent` if given).
    static void PlayEffect(const PooledObject& pool, const platform::Vector3& position,
                           const platform::Quaternion& rotation,
                           platform::Transform* parent = nullptr);
    // Turns `node` towards the rotation looking along `direction` by at most `degrees`; the
    // rotation looked at.
    static platform::Quaternion TurnTowards(platform::Transform& node,
                                            const platform::Vector3& direction, float degrees);
    // |dot| of two rotations: 1 when they point the same way.
    static float Alignment(const platform::Quaternion& a, const platform::Quaternion& b);

  private:
    MenuInfo m_MenuEntry;
};

// Ground-plane distance (x and z) between two points.
float GroundDistance(const platform::Vector3& a, const platform::Vector3& b);
