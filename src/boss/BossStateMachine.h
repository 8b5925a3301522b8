// BossStateMachine: the boss's behaviour, as one state component per BossState on the boss's
// root object (each a BaseBossState). It enters m_StartingState before its first frame; every
// frame it runs the current state's OnUpdate, then its CheckExitCondition, and moves on when
// that says so.
//
// One cycle: hidden -> appearing at a tower -> idle -> attacking -> (the blow lands:
// disappearing) or (a weak point breaks: damaged -> disappearing) -> hidden. Death cuts in from
// any state (the damage path moves to Dying); after it the machine stays in Idle, hidden.
//
// Every state value from 1 to 7 needs exactly one component: a missing one is reported when the
// machine is created and can never be entered (the machine stays where it is, with an error),
// and of two for one value the first counts.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "platform/object/Component.h"
#include "platform/object/Object.h"

class BaseBossState;
class BossDataStorage;

class BossStateMachine : public platform::Component {
  public:
    static void Reflect(platform::Registrar<BossStateMachine>& r);
    enum class BossState : int32_t {
        None = 0,  // no state component; never used as a state
        HiddenWaiting = 1,
        Appearing = 2,
        Idle = 3,
        Attacking = 4,
        Damaged = 5,
        Dissapearing = 6,
        Dying = 7,
    };
    enum class BossPhase : int32_t { Phase_1 = 0, Phase_2 = 1 };
    static constexpr size_t kStateCount = 8;  // None included

    static std::string_view StateName(BossState state);

    // Configuration.
    BossState m_StartingState = BossState::HiddenWaiting;

    // Run-time state.
    std::array<platform::Ref<BaseBossState>, kStateCount> m_States{};
    BossState m_CurrentState = BossState::None;
    platform::Ref<BossDataStorage> m_Data;
    int m_ExistingStateCount = 0;

    // Leaves the current state and enters `_newState` (the current one again: it is left and
    // entered again). A state without its component is refused with an error.
    void MoveToState(BossState _newState);
    // For event lists of the level data: the mouth over 1 s, OutQuint.
    void OpenMouth();
    void CloseMouth();

    BaseBossState* StateComponent(BossState state) const;
    BaseBossState* Current() const { return StateComponent(m_CurrentState); }

    void Awake() override;
    void Start() override;
    void Update() override;
};
