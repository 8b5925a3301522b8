#include "boss/BaseBossState.h"

#include "platform/data/Reflect.h"

void BaseBossState::Reflect(platform::Registrar<BaseBossState>& r) {
    GATEHOLD_FIELDS(r, m_CorrespondingState, m_OnEnterEvent, m_OnExitEvent, m_OnEnterPlaySound,
                    m_OnExitPlaySound);
}

void BaseBossState::OnEnterEvents() {
    m_OnEnterEvent.Invoke();
    m_OnEnterPlaySound.Play();
}

void BaseBossState::OnExitEvents() {
    m_OnExitEvent.Invoke();
    m_OnExitPlaySound.Play();
}
