// AutoPilotSettingsPlan: what the autopilot does with the settings menu. Once per run, in the
// first level it can act in and before it holds its bow, it opens the menu with the start button
// and clicks through its list: the options page, the volume down and up again, left-handed play
// and back to right-handed, the jump style, back, and resume. Told to restart once (a campaign),
// the list ends with "Restart" and the confirmation's "Yes" in place of resume: the level is
// loaded afresh before anything happened in it. Whenever else the menu stands open (the headset
// was taken off), it clicks "Resume".
//
// A click: the right hand (the laser) moves in front of the chest and turns towards the button
// until the button shows its hover look, one grip press, then it waits for the click to land
// (the button's punch lasts 0.3 s) and for the page to change. Everything runs on real time:
// the game stands still while the menu is open.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "app/AutoPilotHand.h"
#include "app/AutoPilotView.h"

namespace app {

class AutoPilotSettingsPlan {
  public:
    static constexpr const char* kResume = "Resume";
    static constexpr float kClickWait = 0.6f;  // s after a press before the next look
    static constexpr float kOpenWait = 1.3f;   // s for the opening animation and a look
    static constexpr float kGiveUp = 5.0f;     // s aiming at a button that never lights up

    struct Output {
        bool active = false;  // the plan has the right hand and the other plans wait
        bool start = false;   // press the start button this frame
        bool grip = false;    // press the right grip this frame
    };

    explicit AutoPilotSettingsPlan(bool restartOnce = false);

    // One frame; `inLevel`: a level whose player holds no bow yet (the moment for the list).
    Output Step(const AutoPilotView& view, float now, float dt, bool inLevel, AutoPilotHand& hand);

    int clicks() const { return m_Clicks; }
    bool listDone() const { return m_Next >= m_List.size(); }

  private:
    static constexpr std::string_view kList[] = {
        "Options", "Volume -", "Volume +", "Left-handed", "Right-handed", "Jump", "Back", kResume};
    static constexpr std::string_view kRestartList[] = {"Options",     "Volume -",     "Volume +",
                                                        "Left-handed", "Right-handed", "Jump",
                                                        "Back",        "Restart",      "Yes"};

    const PilotSettingsView::Button* Find(const PilotSettingsView& menu,
                                          std::string_view label) const;

    std::span<const std::string_view> m_List;
    size_t m_Next = 0;  // the next entry of the list
    bool m_ListRunning = false;
    bool m_Opened = false;   // the list opened the menu (once per run)
    float m_WaitUntil = -1;  // real time until which the plan only waits
    float m_AimSince = -1;
    int m_Clicks = 0;
};

}  // namespace app
