/*
 * Turns text into timed actions and adds their names to the headset state as game time reaches
 * them. The constructor sorts the list by time once, so Write only has to move one index forward.
 */
#include "app/DebugActions.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/runtime/Engine.h"

namespace app {

std::optional<DebugAction> DebugAction::Parse(const std::string& text) {
    const size_t at = text.rfind('@');
    if (at == std::string::npos || at == 0 || at + 1 >= text.size()) return std::nullopt;
    DebugAction action;
    action.name = text.substr(0, at);
    const char* first = text.data() + at + 1;
    const char* last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(first, last, action.seconds);
    // from_chars accepts "inf" and "nan" and stops quietly at trailing text, so both need their
    // own check.
    if (ec != std::errc() || end != last || !std::isfinite(action.seconds) || action.seconds < 0)
        return std::nullopt;
    return action;
}

DebugActionSource::DebugActionSource(platform::xr::InputSource* inner,
                                     std::vector<DebugAction> actions)
    : m_Inner(inner), m_Actions(std::move(actions)) {
    std::stable_sort(
        m_Actions.begin(), m_Actions.end(),
        [](const DebugAction& a, const DebugAction& b) { return a.seconds < b.seconds; });
}

void DebugActionSource::Write(platform::xr::HeadsetState& state,
                              const platform::xr::InputFrame& frame) {
    (m_Inner ? *m_Inner : static_cast<platform::xr::InputSource&>(m_None)).Write(state, frame);
    const float now = Time::time();
    // The slack keeps float rounding from delaying an action by a frame; a long frame can fire
    // several.
    while (m_Next < m_Actions.size() && m_Actions[m_Next].seconds <= now + 1e-6f)
        state.debugActions.push_back(m_Actions[m_Next++].name);
}

}  // namespace app
