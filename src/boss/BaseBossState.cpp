/*
 * Registers the settings the boss states share and runs a state's entry and exit effects: the
 * event list is invoked first, then the sound is played. Derived states name this class as base in
 * their Reflect.
 */
#include "boss/BaseBossState.h"

#include "platform/data/Reflect.h"

void BaseBossState::Reflect(platform::Registrar<BaseBossState>& r) {
    r.Field("m_CorrespondingState", &BaseBossState::m_CorrespondingState);
    r.Field("m_OnEnterEvent", &BaseBossState::m_OnEnterEvent);
    r.Field("m_OnExitEvent", &BaseBossState::m_OnExitEvent);
    r.Field("m_OnEnterPlaySound", &BaseBossState::m_OnEnterPlaySound);
    r.Field("m_OnExitPlaySound", &BaseBossState::m_OnExitPlaySound);
}

void BaseBossState::OnEnterEvents() {
    m_OnEnterEvent.Invoke();
    m_OnEnterPlaySound.Play();
}

void BaseBossState::OnExitEvents() {
    m_OnExitEvent.Invoke();
    m_OnExitPlaySound.Play();
}
