// TrackedPoseDriver: makes its object follow a tracked node (the head or a hand). At every input
// step (frame step 2) XrInput writes the node's pose, which is in the player rig's space, as the
// object's local position and rotation, so the object belongs under the rig's root. Disabled or
// inactive drivers leave their object alone.
#pragma once

#include "platform/object/Component.h"
#include "platform/xr/HeadsetState.h"

namespace platform::xr {

class TrackedPoseDriver final : public Component {
  public:
    static void Reflect(Registrar<TrackedPoseDriver>& r);
    TrackedNode node = TrackedNode::Head;
    bool trackPosition = true;
    bool trackRotation = true;

    void OnEnable() override;
    void OnDisable() override;
    ~TrackedPoseDriver() override;

    // Engine use: writes the node's pose now.
    void Apply(const HeadsetState& state);

  private:
    bool m_Registered = false;
};

}  // namespace platform::xr
