/*
 * Lifts a gate once, a set delay after Start. Open runs a tween from 0 to 1 whose steps go through
 * CustomBounce, which takes the height from DoorManager::BounceCurve and calls DoorBump on
 * entering a new band. m_BounceStep carries the number of bumps played from one step to the next
 * and returns to 0 when the tween completes.
 */
#include "waves/PrisonGateBump.h"

#include "core/HapticFeedback.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/runtime/Log.h"
#include "platform/tween/Tweens.h"
#include "waves/DoorManager.h"

void PrisonGateBump::Reflect(platform::Registrar<PrisonGateBump>& r) {
    GATEHOLD_FIELDS(r, m_DelayBeforeOpen, m_Gate, m_GateLiftOffset, m_DropDuration, m_PlaySound,
                    m_GateUnlockSound, m_GateBumpSound, m_WelcomeSound, m_Delay);
}

void PrisonGateBump::Start() {
    Invoke(m_DelayBeforeOpen, [this] { Open(); });
}

void PrisonGateBump::Open() {
    platform::GameObject* gate = m_Gate.Get();
    if (!gate) {
        Debug::LogError("Pls assign m_Gate", this);
        return;
    }
    if (m_PlaySound) m_GateUnlockSound.Play();
    // Each step adds its height to this starting position, not to the current one, so the offsets
    // do not pile up.
    const platform::Vector3 rest = gate->transform()->position();
    platform::tween::Virtual(
        0, 1, m_DropDuration,
        [this, rest](float i) {
            const float lift = CustomBounce(i);
            if (platform::GameObject* g = m_Gate.Get())
                g->transform()->SetPosition(rest + platform::math::Up * (m_GateLiftOffset * lift));
        })
        .SetTarget(this)
        .OnComplete([this] { m_BounceStep = 0; });
    // The delay runs from the start of the lift, and m_PlaySound has no say here.
    m_WelcomeSound.PlayDelayed(m_Delay);
}

float PrisonGateBump::CustomBounce(float x) {
    int band = 0;
    const float y = DoorManager::BounceCurve(x, band);
    // Each band bumps once: in band 2 with the counter at 1 the bump plays and the counter becomes
    // 2, so later steps in that band stay silent.
    if (band > 0 && m_BounceStep == band - 1) DoorBump(x);
    return y;
}

void PrisonGateBump::DoorBump(float x) {
    // Later bumps are softer, because x has grown: at x = 0.75 the volume is 0.25.
    m_GateBumpSound.SetVolume(1 - x);
    if (platform::GameObject* gate = m_Gate.Get())
        m_GateBumpSound.PlayAt(gate->transform()->position());
    if (HapticFeedback* haptics = HapticFeedback::Instance()) haptics->VibrateBoth(0.05f, 1 - x);
    ++m_BounceStep;
}
