// HapticFeedback: controller vibration on either hand. Short pulses stack (a weaker request never
// cuts a stronger, longer pulse short; a stronger one takes over and the older one comes back when
// it ends) and curve-shaped rumbles never drop a hand below the pulse in force. Pulses are
// processed on physics steps in real time, so they run out while the game is paused.
//
// Per-hand arrays: index 0 is the right hand controller, index 1 the left.
#pragma once

#include <array>
#include <vector>

#include "core/Singleton.h"
#include "platform/data/Curve.h"
#include "platform/tween/Tween.h"
#include "platform/xr/HeadsetState.h"

struct VibrationStep {
    float time = 0;       // real time at which the step ends
    float amplitude = 0;  // 0..1
};

class HapticFeedback : public Singleton<HapticFeedback> {
  public:
    static void Reflect(platform::Registrar<HapticFeedback>& r);
    using Controller = platform::xr::Controller;

    HapticFeedback();

    std::vector<Controller> m_Controller{Controller::Right, Controller::Left};
    std::array<std::vector<VibrationStep>, 2> m_vibrationList;
    std::array<float, 2> m_CurrentAmplitude{0, 0};
    std::array<float, 2> m_CurveTimeToStop{0, 0};
    platform::Curve m_PulseAnimation;
    float m_DurationTest = 1;
    float m_AmplitudeTest = 1;

    void Vibrate(Controller controller, float _waitime, float _amplitude);
    void Vibrate(Controller controller, const platform::Curve& _curve, float _waitime,
                 float overrideAmplitude);
    void VibrateBoth(float _waitime, float _amplitude);
    void VibrateBoth(const platform::Curve& _curve, float _waitime, float overrideAmplitude);
    void SimpleVibration(Controller controller) { Vibrate(controller, 0.06f, 0.4f); }

    void Awake() override;
    void FixedUpdate() override;

  private:
    int HandOf(Controller controller) const;  // -1 for anything but the two hands
    void ProcessHand(int hand, float now);
    void SendVibration(int hand, float amplitude);
    static float Now();

    // Curve-shaped rumbles running now: each tween reads its curve from a slot here, so a
    // rumble copies its curve into kept storage instead of into a callback of its own. A slot is
    // reused after kCurveSlots more rumbles (its earlier tween, if it still runs, is killed).
    static constexpr size_t kCurveSlots = 16;
    struct CurveRumble {
        platform::Curve curve;
        float amplitude = 1;
        size_t hand = 0;
        platform::Tween tween;
    };
    std::array<CurveRumble, kCurveSlots> m_Rumbles;
    size_t m_NextRumble = 0;

    // What the headset was last told per hand, so a pulse held for a second is one command
    // (refreshed well inside the headset's own time-out), not fifty.
    std::array<float, 2> m_SentAmplitude{-1, -1};
    std::array<float, 2> m_SentAt{0, 0};
};
