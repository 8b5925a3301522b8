/*
 * Merges the input messages of the page in control into one headset state per frame. Push folds
 * messages into m_Latest and the press records; Write applies them and clears the records.
 * SetControlled(true) must come before the first Push, because taking control resets m_Latest.
 */
#include "server/RemoteInputSource.h"

#include <algorithm>

namespace server {

using platform::xr::HeadsetState;

void RemoteInputSource::SetControlled(bool controlled) {
    // Only the change to controlled resets; repeating the call keeps the input gathered so far.
    if (controlled && !m_Controlled) {
        m_Latest = RemoteInput{};
        m_Fresh = true;
    }
    m_Controlled = controlled;
}

void RemoteInputSource::Push(const RemoteInput& input) {
    for (int h = 0; h < 2; ++h) {
        const RemoteHand& in = input.hands[h];
        RemoteHand& hand = m_Latest.hands[h];
        if (in.hasPose) {
            hand.pose = in.pose;
            hand.hasPose = true;
        }
        hand.buttons = in.buttons;
        hand.trigger = in.trigger;
        hand.grip = in.grip;
        hand.stick = in.stick;
        hand.connected = in.connected;
        m_Pressed[h] |= in.buttons;
        m_PeakTrigger[h] = std::max(m_PeakTrigger[h], in.trigger);
        m_PeakGrip[h] = std::max(m_PeakGrip[h], in.grip);
    }
    if (input.hasHead) {
        m_Latest.head = input.head;
        m_Latest.hasHead = true;
    }
}

void RemoteInputSource::Write(HeadsetState& state, const platform::xr::InputFrame& frame) {
    if (!m_Controlled) {
        if (m_Pilot)
            m_Pilot->Write(state, frame);
        else
            state = HeadsetState::Neutral();
        return;
    }
    if (m_Fresh) {
        state = HeadsetState::Neutral();
        m_Fresh = false;
    }
    if (m_Latest.hasHead) state.head = m_Latest.head;
    for (int h = 0; h < 2; ++h) {
        const RemoteHand& in = m_Latest.hands[h];
        platform::xr::ControllerState& c = state.controllers[h];
        if (in.hasPose) c.pose = in.pose;
        c.connected = in.connected;
        // If one message has button bit 1 and the next has 0 before the frame, this still gives 1.
        // The record is then cleared, so the following frame sees 0.
        c.buttons = in.buttons | m_Pressed[h];
        c.indexTrigger = std::max(in.trigger, m_PeakTrigger[h]);
        c.handTrigger = std::max(in.grip, m_PeakGrip[h]);
        c.thumbstick = in.stick;
        m_Pressed[h] = 0;
        m_PeakTrigger[h] = m_PeakGrip[h] = 0;
    }
}

}  // namespace server
