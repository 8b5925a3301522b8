/*
 * Works through a list of button labels one press at a time, steering one hand and raising button
 * flags for the caller. Each Step passes its gates in order: menu present, wait over, menu shown,
 * menu settled; only then is a button looked up, aimed at and pressed. m_Next carries the progress
 * between calls, and once it reaches the list's end the label wanted is kResume.
 */
#include "app/AutoPilotSettingsPlan.h"

namespace app {

namespace m = platform::math;
using platform::Vector3;

namespace {
// Where the laser hand is held: in front of the chest, on the right.
const Vector3 kPointing(0.15f, 1.25f, 0.3f);
}  // namespace

AutoPilotSettingsPlan::AutoPilotSettingsPlan(bool restartOnce)
    : m_List(restartOnce ? std::span<const std::string_view>(kRestartList)
                         : std::span<const std::string_view>(kList)) {}

const PilotSettingsView::Button* AutoPilotSettingsPlan::Find(const PilotSettingsView& menu,
                                                             std::string_view label) const {
    for (const PilotSettingsView::Button& b : menu.buttons)
        if (b.label && *b.label == label) return &b;
    return nullptr;
}

AutoPilotSettingsPlan::Output AutoPilotSettingsPlan::Step(const AutoPilotView& view, float now,
                                                          float dt, bool inLevel,
                                                          AutoPilotHand& hand) {
    Output out;
    const PilotSettingsView& menu = view.settings();
    if (!menu.present) return out;
    if (now < m_WaitUntil) {
        out.active = true;
        // Moving towards its own pose keeps the hand still. A press at now = 10 sets m_WaitUntil
        // to 10.6, and the plan stays active until then.
        hand.MoveTowards(hand.position(), hand.rotation(), dt);
        return out;
    }
    if (!menu.shown) {
        // The list opens the menu once, in a level, before the bow is held.
        if (!inLevel || m_Opened) return out;
        m_Opened = m_ListRunning = true;
        out.active = out.start = true;
        m_WaitUntil = now + kOpenWait;
        return out;
    }
    out.active = true;
    if (!menu.settled) {
        hand.MoveTowards(kPointing, hand.rotation(), dt);
        return out;
    }
    const std::string_view wanted = m_ListRunning && !listDone() ? m_List[m_Next] : kResume;
    const PilotSettingsView::Button* button = Find(menu, wanted);
    if (!button) {
        // Not on the page shown (a page the list did not expect): close and stop the list.
        m_Next = m_List.size();
        out.start = true;
        m_WaitUntil = now + kOpenWait;
        return out;
    }
    // Measured from kPointing and not from the hand's present position, so the rotation is already
    // right when the hand arrives there.
    const Vector3 towards = view.ToRigDirection(button->point - view.FromRig(kPointing));
    hand.MoveTowards(kPointing, m::LookRotation(towards), dt);
    if (m_AimSince < 0) m_AimSince = now;
    if (button->hovered && hand.At(kPointing, 0.01f)) {
        out.grip = true;
        ++m_Clicks;
        // The press itself advances the list; a kResume press after the list is done leaves m_Next
        // alone.
        if (m_ListRunning && !listDone()) ++m_Next;
        m_AimSince = -1;
        m_WaitUntil = now + kClickWait;
    } else if (now - m_AimSince > kGiveUp) {
        m_Next = m_List.size();
        out.start = true;
        m_AimSince = -1;
        m_WaitUntil = now + kOpenWait;
    }
    return out;
}

}  // namespace app
