/*
 * Turns two kinds of request, timed pulses and curve-shaped rumbles, into vibration commands for
 * each hand. Pulses go on a per-hand stack that FixedUpdate works through, the last step being the
 * one in force, while a rumble is sent from its own tween callback. The two meet in
 * m_CurrentAmplitude, which the physics step writes and the tween uses as a floor, and in
 * m_CurveTimeToStop, which keeps an empty stack from silencing a running rumble. Both routes end
 * in SendVibration, which drops repeated commands.
 */
#include "core/HapticFeedback.h"

#include <algorithm>

#include "platform/data/Reflect.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/tween/Tweens.h"
#include "platform/xr/XrInput.h"

using platform::xr::Controller;

void HapticFeedback::Reflect(platform::Registrar<HapticFeedback>& r) {
    GATEHOLD_FIELDS(r, m_Controller, m_PulseAnimation, m_DurationTest, m_AmplitudeTest);
}

namespace {
// Re-sent while unchanged this often, well inside the headset's 2 s time-out.
constexpr float kRefreshSeconds = 1.0f;
}  // namespace

HapticFeedback::HapticFeedback() {
    for (auto& list : m_vibrationList)
        list.reserve(16);
}

void HapticFeedback::Awake() {
    Singleton<HapticFeedback>::Awake();
    // Two hands, right first; anything else in data would index past the per-hand arrays.
    if (m_Controller.size() != 2) {
        Debug::LogWarning("HapticFeedback needs two controllers (right, left); using the defaults",
                          this);
        m_Controller = {Controller::Right, Controller::Left};
    }
}

float HapticFeedback::Now() {
    return static_cast<float>(platform::Engine::Current().time().realtimeSinceStartup);
}

int HapticFeedback::HandOf(Controller controller) const {
    if (controller != Controller::Left && controller != Controller::Right) return -1;
    for (size_t i = 0; i < m_Controller.size() && i < 2; ++i)
        if (m_Controller[i] == controller) return static_cast<int>(i);
    return -1;
}

void HapticFeedback::Vibrate(Controller controller, float _waitime, float _amplitude) {
    const int hand = HandOf(controller);
    if (hand < 0) return;
    auto& list = m_vibrationList[static_cast<size_t>(hand)];
    const float now = Now();
    // A stronger and longer pulse already in force wins.
    if (!list.empty() && list.back().time > now + _waitime && _amplitude < list.back().amplitude)
        return;
    // The stored end is absolute, so 0.06 s asked for at 10.00 ends at 10.06. Being last in the
    // list is what puts a step in force.
    list.push_back({now + _waitime, _amplitude});
}

void HapticFeedback::Vibrate(Controller controller, const platform::Curve& _curve, float _waitime,
                             float overrideAmplitude) {
    const int hand = HandOf(controller);
    if (hand < 0) return;
    const size_t h = static_cast<size_t>(hand);
    // The later end wins, so a short rumble started during a long one does not bring the stop
    // forward: 5.0 stays when the new one ends at 3.5.
    m_CurveTimeToStop[h] = std::max(m_CurveTimeToStop[h], Now() + _waitime);
    const uint32_t index = static_cast<uint32_t>(m_NextRumble);
    m_NextRumble = (m_NextRumble + 1) % kCurveSlots;
    CurveRumble& rumble = m_Rumbles[index];
    // The old tween finds its curve by slot number, so left running it would play the new curve.
    rumble.tween.Kill();
    rumble.curve = _curve;
    rumble.amplitude = overrideAmplitude;
    rumble.hand = h;
    // A curve value of 0.8 at amplitude 0.5 gives 0.4; with a 0.6 pulse in force the hand gets
    // 0.6.
    rumble.tween =
        platform::tween::Virtual(0, 1, _waitime, [this, index](float i) {
            const CurveRumble& r = m_Rumbles[index];
            const float shaped = std::clamp(r.curve.Evaluate(i) * r.amplitude, 0.0f, 1.0f);
            SendVibration(static_cast<int>(r.hand), std::max(m_CurrentAmplitude[r.hand], shaped));
        }).SetTarget(this);
}

void HapticFeedback::VibrateBoth(float _waitime, float _amplitude) {
    Vibrate(m_Controller[0], _waitime, _amplitude);
    Vibrate(m_Controller[1], _waitime, _amplitude);
}

void HapticFeedback::VibrateBoth(const platform::Curve& _curve, float _waitime,
                                 float overrideAmplitude) {
    Vibrate(m_Controller[0], _curve, _waitime, overrideAmplitude);
    Vibrate(m_Controller[1], _curve, _waitime, overrideAmplitude);
}

void HapticFeedback::FixedUpdate() {
    const float now = Now();
    ProcessHand(0, now);
    ProcessHand(1, now);
}

// With steps ending at 1, 2 and 5 and the time at 3, this call erases the first and leaves the
// second for the next call.
void HapticFeedback::ProcessHand(int hand, float now) {
    const size_t h = static_cast<size_t>(hand);
    auto& list = m_vibrationList[h];
    // Expired steps before the last go; the walk moves on after a removal, so the step that
    // slid into the freed place waits for a later physics step.
    for (size_t i = 0; i + 1 < list.size(); ++i)
        if (list[i].time <= now) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    if (list.empty()) {
        // An idle hand has a stop time of 0 and passes here on every physics step; SendVibration
        // swallows the repeated zeros.
        if (now > m_CurveTimeToStop[h]) {
            SendVibration(hand, 0);
            m_CurveTimeToStop[h] = 0;
            m_CurrentAmplitude[h] = 0;
        }
        return;
    }
    const VibrationStep last = list.back();
    if (last.time > now) {
        SendVibration(hand, last.amplitude);
        m_CurrentAmplitude[h] = last.amplitude;
    } else {
        // An older step still running comes back into force at the next step.
        if (list.size() == 1) m_CurrentAmplitude[h] = 0;
        // Nothing is sent in this step. The next one sends the older amplitude or, with an empty
        // list and no rumble left, the stop.
        list.pop_back();
    }
}

void HapticFeedback::SendVibration(int hand, float amplitude) {
    const size_t h = static_cast<size_t>(hand);
    const float now = Now();
    // An amplitude of 0.4 sent at 10.0 is not repeated before 11.0, while a changed one goes out
    // immediately.
    if (amplitude == m_SentAmplitude[h] && now - m_SentAt[h] < kRefreshSeconds) return;
    if (amplitude == 0 && m_SentAmplitude[h] == 0) return;  // already still
    m_SentAmplitude[h] = amplitude;
    m_SentAt[h] = now;
    platform::xr::XrInput::Get().SetControllerVibration(amplitude > 0 ? 1.0f : 0.0f, amplitude,
                                                        m_Controller[h]);
}
