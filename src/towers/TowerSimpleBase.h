// TowerSimpleBase: the plain single-shot turret, the tower a build point starts with. Its pivot
// turns away from the target (the model points along the pivot's back) faster as the reload
// fills; once reloaded and aligned it shoots: sound and effect at the muzzle, and m_SoundDelay
// later `Basic` damage to whatever it then targets, then a recoil. Without a target the pivot
// turns slowly back to rest.
//
// The delayed hit is a delayed call owned by the tower, so it ends, like the tower's other timed
// work, when the tower is deactivated.
#pragma once

#include "platform/data/TypeInfo.h"
#include "platform/object/Object.h"
#include "towers/TowerDefault.h"

class TowerSimpleBase : public TowerDefault {
  public:
    static void Reflect(platform::Registrar<TowerSimpleBase>& r);
    static constexpr float kTurnRate = 250;     // degrees per second at a full reload
    static constexpr float kRestTurnRate = 20;  // degrees per second back to rest
    static constexpr float kAimed = 0.98f;      // |dot| of the pivot and the aim to shoot

    platform::Ref<platform::Transform> m_CanonPivot;
    platform::Ref<platform::Transform> m_CanonFX;  // muzzle

    void OnUpdate() override;
    void TriggerEffect() override { m_CanFire = true; }

    bool CanFire() const { return m_CanFire; }

  protected:
    // The shot's start; its hit follows after m_SoundDelay.
    void Fire();
    virtual platform::Transform* Muzzle() const { return m_CanonFX.Get(); }
    virtual void Recoil();
    // The recoil of the pivot: grows to `scale` while kicking `kick` m back over `kickTime`,
    // then settles over `settleTime`.
    void Kick(float scale, float kick, float kickTime, float settleTime);

    bool m_CanFire = false;

  private:
    void DelayedHit();
};

// Where towers aim on an enemy: its aim node.
platform::Transform& AimNode(const Enemies::Base_Enemy& enemy);
