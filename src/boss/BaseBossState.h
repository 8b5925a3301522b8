// BaseBossState: one state of the boss's machine, a component on the boss's root object. The
// machine calls the four operations with the boss's shared data; entering and leaving also
// invoke the state's event lists and play its sounds (OnEnterEvents / OnExitEvents).
#pragma once

#include <utility>

#include "boss/BossStateMachine.h"
#include "platform/audio/SoundEffect.h"
#include "platform/data/EventList.h"
#include "platform/object/Component.h"

class BossDataStorage;

class BaseBossState : public platform::Component {
  public:
    static void Reflect(platform::Registrar<BaseBossState>& r);
    using BossState = BossStateMachine::BossState;
    // Leave?, and for which state.
    using Exit = std::pair<bool, BossState>;
    static constexpr Exit kStay{false, BossState::None};

    BossState m_CorrespondingState = BossState::None;
    platform::EventList m_OnEnterEvent;
    platform::EventList m_OnExitEvent;
    platform::SoundEffect m_OnEnterPlaySound;
    platform::SoundEffect m_OnExitPlaySound;

    virtual void OnUpdate(BossDataStorage& _data) = 0;
    virtual void OnEnterState(BossDataStorage& _data) = 0;
    virtual void OnExitState(BossDataStorage& _data) = 0;
    virtual Exit CheckExitCondition(BossDataStorage& _data) = 0;

    void OnEnterEvents();
    void OnExitEvents();
};
