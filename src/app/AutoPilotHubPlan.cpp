/*
 * Works the hub's buttons with one hand through a loop of phases: Watch decides, Approach, Push
 * and Retreat carry out the press, and Watch then judges the result. A planet is judged only after
 * the ring has stood still for the settle time. The launched name and the GO flag outlive the
 * press, so that NoteOutcome can record a win, or a later Watch can tell that GO led nowhere.
 */
#include "app/AutoPilotHubPlan.h"

#include <algorithm>

namespace app {

using platform::Quaternion;
using platform::Vector3;

namespace {
constexpr float kReach = 0.015f;       // this close counts as there
constexpr float kPhaseTimeout = 3.0f;  // a press that cannot finish starts over
}  // namespace

bool AutoPilotHubPlan::Launchable(const PilotHubView& hub) const {
    if (!hub.frontName || hub.frontLocked || hub.endlessOpen) return false;
    const std::string& name = *hub.frontName;
    auto in = [&](const std::vector<std::string>& names) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    return name != kTutorialLabel && !in(m_Won) && !in(m_Refused);
}

// Clearing the GO flag keeps a planet that did start from being taken for a refusal back in the
// hub. Clearing the turn count and the done flag opens a new search, since a finished level may
// have changed what can be launched.
void AutoPilotHubPlan::NoteOutcome(bool won) {
    if (won && !m_Launched.empty() &&
        std::find(m_Won.begin(), m_Won.end(), m_Launched) == m_Won.end())
        m_Won.push_back(m_Launched);
    m_TurnsWithoutLaunch = 0;
    m_Done = false;
    m_PressedGo = false;
}

void AutoPilotHubPlan::Press(PilotHubView::Button button, float now) {
    m_Button = button;
    m_Phase = Phase::Approach;
    m_PhaseSince = now;
}

void AutoPilotHubPlan::Step(const AutoPilotView& view, float now, float dt, AutoPilotHand& hand,
                            const Vector3& rest) {
    const PilotHubView& hub = view.hub();
    const Quaternion level(1, 0, 0, 0);
    // The phase's start time is left as it is, so the Retreat case below finds it expired too and
    // returns to Watch in this same frame.
    if (m_Phase != Phase::Watch && now - m_PhaseSince > kPhaseTimeout) m_Phase = Phase::Retreat;
    const PilotHubView::Push& push = hub.buttons[m_Button];
    const Vector3 button = view.ToRig(push.point);
    const Vector3 above = button + Vector3(0, kHover, 0);
    switch (m_Phase) {
        case Phase::Watch: {
            hand.MoveTowards(rest, level, dt);
            if (hub.turning || m_Done) {
                // Any turning restarts the settle clock; the second must pass without a break.
                m_StillSince = -1;
                return;
            }
            if (m_StillSince < 0) m_StillSince = now;
            if (now - m_StillSince < kSettle) return;
            m_StillSince = -1;
            // Still here after GO: that planet does not start.
            if (m_PressedGo) {
                m_PressedGo = false;
                m_Refused.push_back(m_Launched);
            }
            if (Launchable(hub) && hub.buttons[PilotHubView::Go].present) {
                m_Launched = *hub.frontName;
                m_PressedGo = true;
                Press(PilotHubView::Go, now);
            } else if (hub.buttons[PilotHubView::Right].present) {
                // A full round without anything to launch: everything is won or locked.
                if (++m_TurnsWithoutLaunch > hub.planets) {
                    // With 5 planets, five turns are pressed and the sixth attempt ends the
                    // search, until NoteOutcome reopens it.
                    m_Done = true;
                    return;
                }
                Press(PilotHubView::Right, now);
            }
            return;
        }
        case Phase::Approach:
            hand.MoveTowards(above, level, dt);
            if (hand.At(above, kReach)) {
                m_Phase = Phase::Push;
                m_PhaseSince = now;
            }
            return;
        case Phase::Push: {
            const Vector3 into = button - Vector3(0, kPushDepth, 0);
            hand.MoveTowards(into, level, dt);
            if (hand.At(into, kReach)) {
                m_Phase = Phase::Retreat;
                m_PhaseSince = now;
            }
            return;
        }
        case Phase::Retreat:
            // The hand rises clear of the button before Watch may choose another.
            hand.MoveTowards(above, level, dt);
            if (hand.At(above, kReach) || now - m_PhaseSince > kPhaseTimeout) {
                m_Phase = Phase::Watch;
                m_StillSince = -1;
            }
            return;
    }
}

}  // namespace app
