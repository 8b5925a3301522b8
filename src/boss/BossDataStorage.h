// BossDataStorage: the boss's shared record, on its root object beside the state machine: the
// fight's timings and feedback, its health, its phase, its weak points and the tower it chose.
//
// Phases: in Phase_1 the left hand is the weak point exposed during a charge; breaking it sends
// the boss through Damaged and back in Phase_2, where the right hand is exposed, and breaking
// that one lowers the head (exposed in turn) before the boss leaves, back in Phase_1. A blow
// that lands always resets the boss to Phase_1.
//
// Damage: every hit lowers the health, shows its number and flashes the boss's material; the
// hit that takes it to 0 or below moves the machine to Dying, once. Later hits still count,
// show and flash, but never restart the death.
//
// Degraded data is reported once and the boss carries on as well as it can: an animator
// lacking a state the machine waits for keeps the fight from ever beginning (BeginBoss checks
// it), a boss without weak points cannot be interrupted, and timings or health that are not
// positive are used as they are (both reported when the boss is created).
#pragma once

#include <string_view>
#include <vector>

#include "boss/BossStateMachine.h"
#include "core/GameEvents.h"
#include "core/PooledObject.h"
#include "platform/audio/SoundEffect.h"
#include "platform/data/EventList.h"
#include "platform/data/RecordRef.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/runtime/Coroutine.h"
#include "platform/tween/Sequence.h"

class BossTargetTower;
class BossWeakPoint;
class HeadAnimation;
namespace platform {
class Animator;
class GameObject;
class Material;
class Transform;
}  // namespace platform

class BossDataStorage : public platform::Component {
  public:
    static void Reflect(platform::Registrar<BossDataStorage>& r);
    using BossPhase = BossStateMachine::BossPhase;

    // The animator's states the machine waits for, and the event keyframes it needs.
    static constexpr std::string_view kAnimatorStates[] = {"Idle", "Dissappear", "Head_Down_Idle",
                                                           "Default", "Dead"};
    static constexpr std::string_view kAnimatorEvents[] = {"HitTurret", "TooLateToHit", "PopIn"};
    static constexpr float kWeakPointFlash = 0.25f;
    static constexpr float kBodyFlash = 0.11f;

    // Configuration.
    platform::Ref<platform::Animator> m_Animator;
    platform::Ref<HeadAnimation> m_HeadAnim;
    platform::Ref<platform::GameObject> m_BossDisplay;
    float m_TimeStayingIdleBeforeAttack = 0;
    float m_BossMaxHP = 0;
    float m_TowerDeactivationTime = 0;
    float m_BossAppearDelay = 0;
    float m_TimeToAppearBetweenTowerHits = 10;
    platform::EventList m_OnBossBeginAppear;
    platform::EventList m_OnBossReallyAppear;
    platform::SoundEffect m_OnAppearSounds;
    int m_HandWeakpointHP = 0;
    int m_HandWeakpointExplosionDamage = 0;
    int m_HeadWeakpointHP = 0;
    int m_HeadWeakpointExplosionDamage = 0;
    float m_HeadDownTime = 0;
    float m_AttackChargingTime = 0;
    platform::EventList m_TowerBreakEvent;
    platform::SoundEffect m_TowerBreakSounds;
    platform::RecordRef<platform::Material> m_BossMaterial;
    PooledObject m_TextFeedback;
    std::vector<platform::Ref<platform::Transform>> m_DeathTargetPositions;
    float m_TimeBetweenBodyExplosion = 0;
    PooledObject m_FX_Body_Explode;
    platform::SoundEffect m_OnBeginAttack;
    platform::SoundEffect m_OnAppearFirst;
    platform::SoundEffect m_OnAppearAgain;
    platform::SoundEffect m_OnGetHit;
    platform::SoundEffect m_OnTargetTower;

    // Run-time state.
    std::vector<platform::Ref<BossWeakPoint>> m_Weakpoints;
    bool m_BossBegin = false;
    bool m_BossShouldAppear = false;
    bool m_GotHitHard = false;
    BossPhase m_CurrentPhase = BossPhase::Phase_1;
    bool FirstAppeared = false;
    bool IsDead = false;
    bool IsHeadDown = false;
    float m_BossCurrentHP = 0;

    bool m_IsInverted() const { return _isInverted; }
    void m_IsInverted(bool value) { _isInverted = value; }
    BossTargetTower* m_CurrentTargetedTower() const;

    // The fight, for event lists.
    void BeginBoss();
    void StopBoss();
    void IncrementBossPhase();
    void ResetBossPhase();

    // Exposes the weak point the phase calls for (or none) and refills every weak point.
    void WeakpointsActivation(bool _active);
    void DamageBoss(float _damageAmount, float _flashspeed);
    // The same, saying what was hit and by what (for the game's events).
    void DamageBoss(float _damageAmount, float _flashspeed, std::string_view _part,
                    const DamageSource& _by);
    // A random valid tower other than the last one chosen (whose marker it shows), or nullptr.
    BossTargetTower* PickTargetTower();
    platform::Routine PlayDeathAnimFX();
    void OnBossDie();

    // The boss's root: the object the machine moves to the towers.
    platform::Transform* Root() const { return transform(); }
    // The animator's current state on layer 0 is `name`.
    bool AnimatorIn(std::string_view name) const;
    void SetTrigger(std::string_view name) const;
    void ResetTrigger(std::string_view name) const;
    void SetBool(std::string_view name, bool value) const;
    void SetFloat(std::string_view name, float value) const;
    void ShowDisplay(bool shown) const;
    BossStateMachine* StateMachine() const { return _stateMachine.Get(); }

    void Awake() override;

  private:
    // False (with one warning, the first time) when the animator lacks a state the machine
    // waits for.
    bool CheckAnimator();
    void Flash(float _flashspeed);

    bool _isInverted = false;
    platform::Ref<BossTargetTower> _lastTargetedTower;
    platform::Ref<BossStateMachine> _stateMachine;
    platform::Sequence _FlashSequence;
    // An animator that lacks a state the machine waits for: the fight never begins.
    bool m_AnimatorChecked = false;
    bool m_Unplayable = false;
    std::vector<BossTargetTower*> m_Candidates;  // PickTargetTower's reused list
};
