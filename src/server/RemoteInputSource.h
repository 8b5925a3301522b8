// RemoteInputSource: the headset state a page sends (the simulator's keys and mouse, or a real
// headset through WebXR), applied at the frame's input step like any input source. While no
// page holds the control, the pilot of the run (or nobody: the neutral state) writes instead.
//
// Pages send faster or slower than frames run. Poses and axes take the newest message; a button
// pressed, or a trigger pulled past its press point, in any message since the last frame counts
// for at least one frame, so a quick click between two frames is never lost.
//
// Main thread only: the game thread drains the server's inbox and pushes here.
#pragma once

#include "platform/xr/InputSource.h"
#include "server/Protocol.h"

namespace server {

class RemoteInputSource final : public platform::xr::InputSource {
  public:
    void SetPilot(platform::xr::InputSource* pilot) { m_Pilot = pilot; }
    // Whether a page's input is applied (else the pilot's).
    void SetControlled(bool controlled);
    bool controlled() const { return m_Controlled; }
    void Push(const RemoteInput& input);

    void Write(platform::xr::HeadsetState& state, const platform::xr::InputFrame& frame) override;

  private:
    platform::xr::InputSource* m_Pilot = nullptr;
    bool m_Controlled = false;
    bool m_Fresh = false;  // control was just taken: start from the neutral state's connections
    RemoteInput m_Latest;
    // Presses seen since the last frame.
    uint32_t m_Pressed[2] = {0, 0};
    float m_PeakTrigger[2] = {0, 0};
    float m_PeakGrip[2] = {0, 0};
};

}  // namespace server
