/*
 * Looks at the wave starter on each step and hits it once it has stayed armed for the reaction
 * time. A step that finds it missing or not armed restarts the wait.
 */
#include "app/IdlePilot.h"

#include "core/DamageType.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/scene/FindObjects.h"
#include "waves/WaveStarter.h"
#include "waves/WavesManagerTwo.h"

namespace app {

namespace {

WaveStarter* FindStarter() {
    if (WavesManagerTwo* director = WavesManagerTwo::m_Instance.Get())
        if (director->m_Starter) return director->m_Starter.Get();
    return platform::FindFirstObjectOfType<WaveStarter>(true);
}

bool Armed(const WaveStarter& starter) {
    return starter.m_IsActive && starter.gameObject()->activeInHierarchy() &&
           !WavesManagerTwo::WaveIsRunning && !WavesManagerTwo::m_IsWaveStarted &&
           !WavesManagerTwo::m_LevelEnded;
}

}  // namespace

void IdlePilot::Step(float now) {
    WaveStarter* starter = FindStarter();
    if (!starter || !Armed(*starter)) {
        m_ArmedSince = -1;
        return;
    }
    if (m_ArmedSince < 0) m_ArmedSince = now;
    // The slack absorbs float rounding: first seen armed at 10 s, the starter is hit on the first
    // frame from about 11.5 s.
    if (now - m_ArmedSince + 1e-4f < kReactionSeconds) return;
    // Any damage starts the wave; the starter ignores everything about the hit but its arrival.
    starter->OnDamageTaken(1.0f, nullptr, DamageType::Basic, starter->transform()->position());
    ++m_Hits;
    // Begins a new wait, so a starter still armed on the next step is not hit again at once.
    m_ArmedSince = -1;
}

}  // namespace app
