// InputSource: what writes the headset state each frame (a script in tests, the autopilot, later
// the live viewer). XrInput calls Write once per frame at step 2, before anything reads input.
//
// The state passed in is the one written the frame before (the neutral state on the first
// frame), so a source changes only what moves. Sources never call game code; they may read the
// scene. The trigger buttons are derived from the trigger axes after Write, so a source sets the
// axes; any trigger bits it sets are overwritten.
#pragma once

#include <cstdint>

#include "platform/xr/HeadsetState.h"

namespace platform::xr {

struct InputFrame {
    int64_t frame = 0;        // Time::frameCount
    double realtime = 0;      // Time::realtimeSinceStartup
    float unscaledDelta = 0;  // Time::unscaledDeltaTime
};

class InputSource {
  public:
    virtual ~InputSource() = default;
    virtual void Write(HeadsetState& state, const InputFrame& frame) = 0;
};

// Nobody is playing: every frame the state is the neutral one.
class NoInputSource final : public InputSource {
  public:
    void Write(HeadsetState& state, const InputFrame&) override;
};

}  // namespace platform::xr
