/*
 * Keeps a component registered with XrInput while it is enabled and copies the chosen node's pose
 * to its transform when XrInput calls Apply. m_Registered keeps enable and disable paired, so
 * repeated calls do nothing.
 */
#include "platform/xr/TrackedPoseDriver.h"

#include "platform/data/Reflect.h"
#include "platform/object/Transform.h"
#include "platform/xr/XrInput.h"

void platform::xr::TrackedPoseDriver::Reflect(
    platform::Registrar<platform::xr::TrackedPoseDriver>& r) {
    using platform::xr::TrackedPoseDriver;
    GATEHOLD_FIELDS(r, node, trackPosition, trackRotation);
}

namespace platform::xr {

void TrackedPoseDriver::OnEnable() {
    if (m_Registered) return;
    XrInput::Get().AddDriver(*this);
    m_Registered = true;
}

void TrackedPoseDriver::OnDisable() {
    if (!m_Registered) return;
    // Current, not Get, so that disabling during shutdown does not create the service again.
    if (XrInput* input = XrInput::Current()) input->RemoveDriver(*this);
    m_Registered = false;
}

TrackedPoseDriver::~TrackedPoseDriver() {
    // Covers destruction without a prior disable, so XrInput drops its entry.
    OnDisable();
}

void TrackedPoseDriver::Apply(const HeadsetState& state) {
    if (!isActiveAndEnabled()) return;
    const Pose& pose = state.PoseOf(node);
    if (trackPosition) transform()->SetLocalPosition(pose.position);
    if (trackRotation) transform()->SetLocalRotation(pose.rotation);
}

}  // namespace platform::xr
