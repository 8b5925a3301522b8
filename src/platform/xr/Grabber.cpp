/*
 * Turns the hand trigger into grabs and releases and measures the velocity a thrown object leaves
 * with. Each Step first records the hand's pose in a small ring, then either considers letting go
 * or looks for a target, so a release counts the newest motion. The reference to the held object
 * is mirrored by the one in Grabbable, and both change through BeginInternal, EndInternal and
 * ForgetInternal.
 */
#include "platform/xr/Grabber.h"

#include <cmath>
#include <limits>

#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/xr/Grabbable.h"
#include "platform/xr/XrInput.h"

void platform::xr::Grabber::Reflect(platform::Registrar<platform::xr::Grabber>& r) {
    using platform::xr::Grabber;
    GATEHOLD_FIELDS(r, controller, grabRadius, canRelease);
    r.Method("ForceRelease", &Grabber::ForceRelease);
}

namespace platform::xr {

void Grabber::OnEnable() {
    m_SampleCount = m_SampleHead = 0;  // no velocity from before the hand was away
    if (m_Registered) return;
    XrInput::Get().AddGrabber(*this);
    m_Registered = true;
}

void Grabber::OnDisable() {
    if (Grabbable* held = m_Held.Get()) held->EndInternal({0, 0, 0}, {0, 0, 0}, false);
    m_Held.Reset();
    if (!m_Registered) return;
    if (XrInput* input = XrInput::Current()) input->RemoveGrabber(*this);
    m_Registered = false;
}

Grabber::~Grabber() {
    if (m_Registered)
        if (XrInput* input = XrInput::Current()) input->RemoveGrabber(*this);
}

void Grabber::ForceRelease() {
    if (Grabbable* held = m_Held.Get())
        held->EndInternal(linearVelocity(), angularVelocity(), true);
    m_Held.Reset();
}

void Grabber::GrabInternal(Grabbable& target) {
    if (Grabbable* held = m_Held.Get(); held && held != &target) ForceRelease();
    // Set before BeginInternal, so that OnGrabBegin handlers already see this hand holding the
    // target.
    m_Held.Reset(&target);
    target.BeginInternal(*this);
}

void Grabber::Sampled(double realtime) {
    Sample& s = m_Samples[static_cast<size_t>(m_SampleHead)];
    s.position = transform()->position();
    s.rotation = transform()->rotation();
    s.time = realtime;
    m_SampleHead = (m_SampleHead + 1) % kVelocitySamples;
    if (m_SampleCount < kVelocitySamples) ++m_SampleCount;
}

// Both pointers and dt are unset when fewer than two samples exist, so callers must return on
// false. A span of zero also gives false, which keeps the callers from dividing by it.
bool Grabber::SampleSpan(const Sample*& newest, const Sample*& oldest, double& dt) const {
    if (m_SampleCount < 2) return false;
    // Adding kVelocitySamples keeps the index from going negative. After five samples the head is
    // 1 and the count 4: the newest is slot (1 + 4 - 1) % 4 = 0, the oldest slot (1 + 4 - 4) % 4 =
    // 1.
    newest =
        &m_Samples[static_cast<size_t>((m_SampleHead + kVelocitySamples - 1) % kVelocitySamples)];
    oldest = &m_Samples[static_cast<size_t>((m_SampleHead + kVelocitySamples - m_SampleCount) %
                                            kVelocitySamples)];
    dt = newest->time - oldest->time;
    return dt > 0;
}

Vector3 Grabber::linearVelocity() const {
    const Sample *newestP, *oldestP;
    double dt;
    if (!SampleSpan(newestP, oldestP, dt)) return {0, 0, 0};
    const Sample& newest = *newestP;
    const Sample& oldest = *oldestP;
    // An average over the whole span: 0.06 m in 0.03 s gives 2 m/s.
    return (newest.position - oldest.position) / static_cast<float>(dt);
}

Vector3 Grabber::angularVelocity() const {
    const Sample *newestP, *oldestP;
    double dt;
    if (!SampleSpan(newestP, oldestP, dt)) return {0, 0, 0};
    const Sample& newest = *newestP;
    const Sample& oldest = *oldestP;
    // The turn from the oldest to the newest orientation, as axis x angle, the short way round.
    Quaternion q = glm::normalize(newest.rotation * glm::inverse(oldest.rotation));
    // q and -q are the same orientation, but a negative w stands for more than half a turn: 270
    // degrees becomes 90 the other way.
    if (q.w < 0) q = -q;
    const float s = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    // s is the sine of half the angle; near zero the axis is undefined and the division below
    // would blow up.
    if (s < 1e-7f) return {0, 0, 0};
    const float angle = 2.0f * std::atan2(s, q.w);
    return Vector3(q.x, q.y, q.z) / s * (angle / static_cast<float>(dt));
}

Grabbable* Grabber::FindTarget(const XrInput& input) const {
    const Vector3 hand = transform()->position();
    Grabbable* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const Ref<Grabbable>& ref : input.grabbables()) {
        Grabbable* g = ref.Get();
        if (!g || !g->isActiveAndEnabled()) continue;
        if (Grabber* holder = g->grabbedBy(); holder && (holder == this || !g->allowOffhandGrab))
            continue;
        const float d = g->DistanceTo(hand);
        // The radius itself still counts as in reach.
        if (d <= grabRadius && d < bestDistance) {
            best = g;
            bestDistance = d;
        }
    }
    return best;
}

void Grabber::Step(XrInput& input, double realtime) {
    Sampled(realtime);
    // Other values name no single hand, so they neither grab nor release, though sampling goes on.
    if (controller != Controller::Left && controller != Controller::Right) return;
    if (m_Held) {
        if (canRelease && input.GetUp(Button::HandTrigger, controller)) ForceRelease();
        return;
    }
    m_Held.Reset();
    if (!input.GetDown(Button::HandTrigger, controller)) return;
    if (Grabbable* target = FindTarget(input)) GrabInternal(*target);
}

}  // namespace platform::xr
