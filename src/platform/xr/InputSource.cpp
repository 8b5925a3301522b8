#include "platform/xr/InputSource.h"

namespace platform::xr {

void NoInputSource::Write(HeadsetState& state, const InputFrame&) {
    static const HeadsetState kNeutral = HeadsetState::Neutral();
    state = kNeutral;  // copies into the existing model string: no allocation
}

}  // namespace platform::xr
