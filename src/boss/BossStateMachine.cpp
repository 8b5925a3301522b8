/*
 * Drives the boss by handing the shared BossDataStorage to one state component at a time. Awake
 * files the components by the state each stands for, Start enters the first one, and Update asks
 * the current one each frame whether to move on. Later changes of state go through MoveToState,
 * from Update or, on a killing blow, straight from the damage code. Awake has to come before the
 * rest, since without the data or a current component Start and Update do nothing.
 */
#include "boss/BossStateMachine.h"

#include <string>

#include "boss/BaseBossState.h"
#include "boss/BossDataStorage.h"
#include "boss/HeadAnimation.h"
#include "platform/data/Enum.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/tween/Ease.h"

using namespace platform;

void BossStateMachine::Reflect(platform::Registrar<BossStateMachine>& r) {
    r.Field("m_StartingState", &BossStateMachine::m_StartingState);
    r.Method("OpenMouth", &BossStateMachine::OpenMouth);
    r.Method("CloseMouth", &BossStateMachine::CloseMouth);
}

std::string_view BossStateMachine::StateName(BossState state) {
    switch (state) {
        case BossState::None:
            return "None";
        case BossState::HiddenWaiting:
            return "HiddenWaiting";
        case BossState::Appearing:
            return "Appearing";
        case BossState::Idle:
            return "Idle";
        case BossState::Attacking:
            return "Attacking";
        case BossState::Damaged:
            return "Damaged";
        case BossState::Dissapearing:
            return "Dissapearing";
        case BossState::Dying:
            return "Dying";
    }
    return "None";
}

// Also the range check: None gives slot 0, which Awake leaves empty, and a value past 7 gives
// nullptr, so both read as no component.
BaseBossState* BossStateMachine::StateComponent(BossState state) const {
    const auto i = static_cast<size_t>(state);
    return i < kStateCount ? m_States[i].Get() : nullptr;
}

void BossStateMachine::Awake() {
    m_Data = GetComponent<BossDataStorage>();
    if (!m_Data)
        Debug::LogError("BossStateMachine: no BossDataStorage on " + gameObject()->name, this);
    m_ExistingStateCount = 0;
    std::vector<BaseBossState*> states;
    gameObject()->GetComponents(states);
    for (BaseBossState* s : states) {
        const auto i = static_cast<size_t>(s->m_CorrespondingState);
        if (s->m_CorrespondingState == BossState::None || i >= kStateCount) {
            Debug::LogError("BossStateMachine: a state component stands for no state", s);
            continue;
        }
        if (m_States[i]) {
            Debug::LogError("BossStateMachine: two components for the state " +
                                std::string(StateName(s->m_CorrespondingState)) +
                                "; the first one counts",
                            s);
            continue;
        }
        m_States[i] = s;
        ++m_ExistingStateCount;
    }
    for (size_t i = 1; i < kStateCount; ++i)
        if (!m_States[i])
            Debug::LogError("BossStateMachine: no component for the state " +
                                std::string(StateName(static_cast<BossState>(i))) +
                                "; the boss never enters it",
                            this);
    // Recorded without the entry hooks, which Start runs.
    m_CurrentState = m_StartingState;
}

void BossStateMachine::Start() {
    BossDataStorage* data = m_Data.Get();
    BaseBossState* state = Current();
    if (!data || !state) return;
    state->OnEnterState(*data);
    state->OnEnterEvents();
}

void BossStateMachine::Update() {
    BossDataStorage* data = m_Data.Get();
    BaseBossState* state = Current();
    if (!data || !state) return;
    state->OnUpdate(*data);
    // Asked after the update, so what OnUpdate has just set, such as m_BossShouldAppear, can move
    // the boss in the same frame. One move at most is made here; the new state's first update
    // comes next frame.
    const BaseBossState::Exit exit = state->CheckExitCondition(*data);
    if (exit.first) MoveToState(exit.second);
}

void BossStateMachine::MoveToState(BossState _newState) {
    BossDataStorage* data = m_Data.Get();
    BaseBossState* next = StateComponent(_newState);
    // Tested before anything is left, so a refused move leaves the current state whole. None is
    // refused this way too.
    if (!data || !next) {
        Debug::LogError("BossStateMachine: cannot enter " + std::string(StateName(_newState)) +
                            " (no state component); staying in " +
                            std::string(StateName(m_CurrentState)),
                        this);
        return;
    }
    if (BaseBossState* current = Current()) {
        current->OnExitState(*data);
        current->OnExitEvents();
    }
    // Changed between the two halves: exit hooks still see the old state in m_CurrentState, entry
    // hooks the new one. Entry may lean on the exit having run, as when BossDamagedState flips the
    // phase before the next state starts.
    m_CurrentState = _newState;
    next->OnEnterState(*data);
    next->OnEnterEvents();
}

void BossStateMachine::OpenMouth() {
    if (BossDataStorage* data = m_Data.Get())
        if (HeadAnimation* head = data->m_HeadAnim.Get())
            head->PlayMouthOpenAnim(true, 1, Ease::OutQuint);
}

void BossStateMachine::CloseMouth() {
    if (BossDataStorage* data = m_Data.Get())
        if (HeadAnimation* head = data->m_HeadAnim.Get())
            head->PlayMouthOpenAnim(false, 1, Ease::OutQuint);
}
