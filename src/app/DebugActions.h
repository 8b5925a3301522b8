// DebugActions: the development actions a run fires at set game times (`play --debug-action
// NAME@SECONDS`). An input source that lets another one (the pilot, or nobody) write the headset
// state and then adds the actions due this frame, each once, in the order given.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/xr/InputSource.h"

namespace app {

struct DebugAction {
    std::string name;
    float seconds = 0;  // game time from which it fires (on the first frame at or after it)

    // "NAME@SECONDS" with a name and a time of 0 or more; nothing for anything else.
    static std::optional<DebugAction> Parse(const std::string& text);
};

class DebugActionSource final : public platform::xr::InputSource {
  public:
    // `inner` may be null (nobody plays) and must outlive the source.
    DebugActionSource(platform::xr::InputSource* inner, std::vector<DebugAction> actions);

    void Write(platform::xr::HeadsetState& state, const platform::xr::InputFrame& frame) override;
    size_t pending() const { return m_Actions.size() - m_Next; }

  private:
    platform::xr::InputSource* m_Inner;
    platform::xr::NoInputSource m_None;
    std::vector<DebugAction> m_Actions;  // by time, ties in the order given
    size_t m_Next = 0;
};

}  // namespace app
