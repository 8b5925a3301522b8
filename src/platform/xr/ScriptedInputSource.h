// ScriptedInputSource: a timeline of headset changes, for tests and recorded sessions.
//
// Each step happens at a frame or at a time, both counted from the first frame the source writes
// (frame 0, time 0): a frame step applies on exactly that frame, a time step on the first frame
// whose real time since the source began reaches it. Steps due on the same frame apply in the
// order they were added. What a step sets stays until another step changes it, so a button held
// for a second is one press and one release; a press and a release on the same frame cancel out.
// Pressing or releasing a trigger button moves its axis to 1 or 0. Steps for Both (or Active)
// apply to each hand; steps for None do nothing.
//
// The same timeline can be read from JSON: an array of steps, each with "frame" or "t" and one
// change:
//   {"frame": 3, "controller": "right", "press": "IndexTrigger"}
//   {"t": 0.5, "controller": "left", "release": "HandTrigger"}
//   {"frame": 4, "controller": "right", "axis": "IndexTrigger", "value": 0.9}
//   {"frame": 5, "controller": "left", "thumbstick": [0, 1]}
//   {"frame": 6, "node": "RightHand", "pos": [0.2, 1.1, 0.4], "rot": [0, 90, 0]}   (Euler degrees)
//   {"frame": 7, "controller": "left", "connected": false}
//   {"frame": 8, "focus": false}   {"frame": 9, "present": false}   {"frame": 0, "model": "Dev"}
//   {"t": 2, "debugAction": "explode_cones"}   (a development action, on that frame only)
// Controllers are "none", "left", "right", "both", "active"; buttons and nodes by their enum names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xr/InputSource.h"

namespace platform::xr {

class ScriptedInputSource final : public InputSource {
  public:
    struct When {
        bool byFrame = true;
        int64_t frame = 0;
        double seconds = 0;
        static When Frame(int64_t f) { return {true, f, 0}; }
        static When Seconds(double s) { return {false, 0, s}; }
    };

    ScriptedInputSource& Press(When when, Controller c, Button b);
    ScriptedInputSource& Release(When when, Controller c, Button b);
    ScriptedInputSource& SetAxis(When when, Controller c, Axis1D axis, float value);
    ScriptedInputSource& SetThumbstick(When when, Controller c, Vector2 value);
    ScriptedInputSource& SetPose(When when, TrackedNode node, const Pose& pose);
    ScriptedInputSource& SetConnected(When when, Controller c, bool connected);
    ScriptedInputSource& SetFocus(When when, bool focus);
    ScriptedInputSource& SetPresent(When when, bool present);
    ScriptedInputSource& SetModel(When when, std::string model);
    // A development action on that one frame.
    ScriptedInputSource& FireDebugAction(When when, std::string name);

    // Appends the steps of a JSON timeline; on a bad step nothing is added and `error` names it
    // ("/2: unknown button \"Trigger\"").
    bool AddJson(std::string_view json, std::string& error);

    // Steps not yet applied.
    size_t Pending() const { return m_Steps.size() - m_Applied; }
    bool Finished() const { return Pending() == 0; }

    void Write(HeadsetState& state, const InputFrame& frame) override;

  private:
    enum class Kind : uint8_t {
        Press,
        Release,
        Axis,
        Thumbstick,
        Pose,
        Connected,
        Focus,
        Present,
        Model,
        DebugAction
    };
    struct Step {
        When when;
        Kind kind = Kind::Press;
        Controller controller = Controller::None;
        Button button = Button::None;
        Axis1D axis = Axis1D::IndexTrigger;
        TrackedNode node = TrackedNode::Head;
        bool flag = false;
        float value = 0;
        Vector2 stick{0, 0};
        Pose pose;
        std::string text;
        bool applied = false;
    };

    static Step StepAt(When when, Kind kind);
    ScriptedInputSource& Add(Step step);
    static void Apply(const Step& step, HeadsetState& state);

    std::vector<Step> m_Steps;
    size_t m_Applied = 0;
    size_t m_FirstPending = 0;  // every step before it has been applied
    bool m_Started = false;
    int64_t m_StartFrame = 0;
    double m_StartTime = 0;
};

}  // namespace platform::xr
