/*
 * Builds the resting headset state, finds the pose of a tracked node and names controllers for
 * output.
 */
#include "platform/xr/HeadsetState.h"

#include "platform/data/Enum.h"

namespace platform::xr {

HeadsetState HeadsetState::Neutral() {
    HeadsetState s;
    s.head.position = {0, 1.6f, 0};
    s.left().pose.position = {-0.2f, 1.0f, 0.25f};
    s.right().pose.position = {0.2f, 1.0f, 0.25f};
    return s;
}

const Pose& HeadsetState::PoseOf(TrackedNode node) const {
    switch (node) {
        case TrackedNode::LeftHand:
            return controllers[kLeft].pose;
        case TrackedNode::RightHand:
            return controllers[kRight].pose;
        // Leaves the switch for the return below, so a value outside the enum also gives the
        // head's pose.
        case TrackedNode::Head:
            break;
    }
    return head;
}

Pose& HeadsetState::PoseOf(TrackedNode node) {
    // Reuses the const lookup; the const can be cast away since this overload is called on a
    // non-const object.
    return const_cast<Pose&>(static_cast<const HeadsetState&>(*this).PoseOf(node));
}

const char* ControllerName(Controller c) {
    switch (c) {
        case Controller::Left:
            return "left";
        case Controller::Right:
            return "right";
        default:
            return "none";
    }
}

}  // namespace platform::xr
