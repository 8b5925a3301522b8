// Grabber: one hand's grip. It sits on the hand's object (usually one a TrackedPoseDriver moves).
//
// At every input step, after the tracked nodes moved: when the hand trigger of `controller` goes
// down and the hand holds nothing, it takes the nearest Grabbable whose grab point is within
// `grabRadius` of the hand (objects held by the other hand only when they allow an off-hand
// grab; on a tie the one enabled first). When the hand trigger comes up it lets go, unless
// `canRelease` is false. ForceRelease lets go at once whatever the flag says.
//
// Release velocity: the hand's world velocity (linear, and angular in radians per second about
// world axes) over its last few input steps of real time, so a throw carries the hand's motion
// even while the game is paused.
//
// A grabber that is disabled, or whose object is, forgets its object without moving it in the
// hierarchy (the engine may be walking it) and without OnGrabEnd, restoring the body's kinematic
// state.
#pragma once

#include <array>

#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/xr/HeadsetState.h"

namespace platform::xr {

class Grabbable;
class XrInput;

class Grabber final : public Component {
  public:
    static void Reflect(Registrar<Grabber>& r);
    static constexpr int kVelocitySamples = 4;

    Controller controller = Controller::Right;
    float grabRadius = 0.1f;  // metres
    bool canRelease = true;

    Grabbable* grabbedObject() const { return m_Held.Get(); }
    bool isHolding() const { return grabbedObject() != nullptr; }
    void ForceRelease();

    // The hand's velocities over its recent input steps (world space).
    Vector3 linearVelocity() const;
    Vector3 angularVelocity() const;

    void OnEnable() override;
    void OnDisable() override;
    ~Grabber() override;

    // Engine use.
    void Step(XrInput& input, double realtime);
    void ForgetInternal() { m_Held.Reset(); }
    // Grabs `target` now (taking it from another hand if needed).
    void GrabInternal(Grabbable& target);

  private:
    struct Sample {
        Vector3 position{0, 0, 0};
        Quaternion rotation{1, 0, 0, 0};
        double time = 0;
    };
    void Sampled(double realtime);
    // The newest and oldest samples and the real time between them; false when there is no span.
    bool SampleSpan(const Sample*& newest, const Sample*& oldest, double& dt) const;
    Grabbable* FindTarget(const XrInput& input) const;

    Ref<Grabbable> m_Held;
    std::array<Sample, kVelocitySamples> m_Samples{};
    int m_SampleCount = 0;
    int m_SampleHead = 0;  // next slot to write
    bool m_Registered = false;
};

}  // namespace platform::xr
