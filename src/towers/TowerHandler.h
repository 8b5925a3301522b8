// TowerHandler: the logic of a tower build point (category "Tower"). It owns the tower standing
// on the point and drives it every frame, and its menu offers, in turn: building the plain tower
// for m_FirstTowerBuyPrice; evolving it into one of the four kinds of m_MenuInfo, each for its
// level-0 cost; then the evolved tower's own upgrade entry. Building plays the landing (3.2 s),
// evolving swaps the towers in one sequence (0.75 s shrink and spin, 1.5 s growth) and unlocks
// the new tower's arrow kind at the purchase. While pointed at, a built point draws its range.
//
// The boss knocks a tower out with DeactivateTower: its counter runs only while enemies are
// alive, and at 0 the tower lands again. A menu with lists of different lengths offers no
// evolution, and an evolution whose template has no tower or whose data has no levels is
// refused before anything is spent (one warning each).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "interaction/TargetPointLogic.h"
#include "platform/audio/SoundEffect.h"
#include "platform/data/EventList.h"
#include "platform/data/RecordRef.h"
#include "platform/data/TypeInfo.h"
#include "platform/object/Object.h"
#include "platform/render/Material.h"
#include "towers/TowerTypes.h"
#include "towers/TowersMenuInfo.h"

class TowerDefault;
namespace platform {
class Animator;
class Collider;
class ParticleSystem;
class Transform;
}  // namespace platform

class TowerHandler : public TargetPointLogic {
  public:
    static void Reflect(platform::Registrar<TowerHandler>& r);
    static constexpr float kLandingTime = 3.2f;
    static constexpr float kShrinkTime = 0.75f;
    static constexpr float kGrowTime = 1.5f;
    static constexpr float kMarkerDepth = 5.34f;   // the build marker's copy below the point
    static constexpr float kRangeDepth = 3;        // the range mesh below the point
    static constexpr float kRangeHeight = 1.5f;    // the range mesh's vertical scale
    static constexpr float kPresetLandMin = 0.2f;  // a preset tower lands after this long...
    static constexpr float kPresetLandMax = 4;     // ...and at most this long

    TowerTypes m_TowerType = TowerTypes::VoidOne;
    platform::RecordRef<TowersMenuInfo> m_MenuInfo;
    platform::Ref<TowerDefault> m_CurrentTower;
    platform::Ref<platform::Transform> m_RangeCenter;
    bool m_TowerCreated = false;
    int m_FirstTowerBuyPrice = 0;
    bool m_PlayAnim = false;
    platform::Ref<platform::Animator> m_TowerAnimator;
    float m_TowerScale = 1;
    platform::SoundEffect m_LandingSound;
    platform::Ref<platform::GameObject> _buildTowerWorldIndicator;
    platform::Ref<platform::ParticleSystem> m_MoneyMoneyMoney;
    platform::EventList OnDeactivate;
    platform::EventList OnReactivate;
    platform::SoundEffect OnDeactivateSFX;
    platform::SoundEffect OnReactivateSFX;
    std::string m_RangeMesh;
    platform::RecordRef<platform::Material> m_RangeMeshMat;
    platform::Ref<platform::Collider> m_TowerCollider;
    platform::Ref<platform::ParticleSystem> m_SPawnFX;

    // Run-time state.
    bool m_AnimIsPlaying = false;
    bool IsDeactivated = false;
    float _deactivationCounter = 0;

    bool CanDisplayFeedback() override { return !m_AnimIsPlaying; }
    void SetWorldFeedBack(bool _active, bool _selected) override;
    std::span<const MenuInfo> GetMenuInfo() override;
    void Init() override;
    void Update() override;

    // The action of the build entry.
    bool BuildTower();
    // The action of evolution entry `_newTowerType` (0..3).
    bool EvolveTower(int _newTowerType);
    void DeactivateTower(float _deactivationTime);
    void UpgradeTower();

    void OnCreateTower();
    void Animate();
    void ResetAnim();
    void DrawTowerRange();

  private:
    // The evolutions the menu can offer: all four, or none when its lists disagree.
    bool EvolutionsUsable();
    void PlayMoneyEffect();
    void PlayAtPoint(const platform::SoundEffect& sound) const;

    std::vector<MenuInfo> m_Entries;
    bool m_WarnedMenu = false;
};
