// The headset's state for one frame: two hand controllers (buttons, axes, poses, connection), the
// head pose, input focus, user presence and the headset model. An input source writes it at frame
// step 2; everything else reads it through XrInput.
//
// Units: metres and unit quaternions in the player rig's space (the tracking origin on the floor,
// +Z the rig's forward); axes are 0..1 for triggers and -1..1 per component for thumbsticks
// (magnitude at most 1).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"

namespace platform::xr {

// Which controller a query or a command concerns. The numbers are the game's.
enum class Controller : int32_t { None = 0, Left = 1, Right = 2, Both = 3, Active = 4 };

// Buttons of one controller. One and Two are the two face buttons (the lower and the upper one
// of either hand). The two triggers count as buttons too: XrInput derives them from their axes.
enum class Button : uint32_t {
    None = 0,
    One = 1u << 0,
    Two = 1u << 1,
    Start = 1u << 2,
    Thumbstick = 1u << 3,
    IndexTrigger = 1u << 4,
    HandTrigger = 1u << 5,
};
constexpr uint32_t Bits(Button b) {
    return static_cast<uint32_t>(b);
}

// The analogue inputs of one controller that read as a single value.
enum class Axis1D : int32_t { IndexTrigger, HandTrigger };

// A tracked point of the player.
enum class TrackedNode : int32_t { Head, LeftHand, RightHand };

struct Pose {
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
};

struct ControllerState {
    bool connected = true;
    uint32_t buttons = 0;  // Button bits
    Vector2 thumbstick{0, 0};
    float indexTrigger = 0;
    float handTrigger = 0;
    Pose pose;

    bool Has(Button b) const { return (buttons & Bits(b)) != 0; }
    void Set(Button b, bool down) { buttons = down ? (buttons | Bits(b)) : (buttons & ~Bits(b)); }
};

struct HeadsetState {
    static constexpr size_t kLeft = 0;
    static constexpr size_t kRight = 1;

    std::array<ControllerState, 2> controllers;  // left, then right
    Pose head;
    bool inputFocus = true;
    bool userPresent = true;  // the headset is on the player's head
    std::string model = "Headless";
    // Development actions fired this frame, by name (the program's --debug-action, a key of the
    // viewer). Events, not state: XrInput empties the list before the source writes each frame.
    std::vector<std::string> debugActions;

    ControllerState& left() { return controllers[kLeft]; }
    ControllerState& right() { return controllers[kRight]; }

    // A standing player at rest: both controllers connected and idle, head at eye height, hands
    // in front of the hips, focus and presence on.
    static HeadsetState Neutral();
    // The pose of a tracked node.
    const Pose& PoseOf(TrackedNode node) const;
    Pose& PoseOf(TrackedNode node);
};

// "left" / "right" for records and logs; "none" for anything else.
const char* ControllerName(Controller c);

}  // namespace platform::xr
