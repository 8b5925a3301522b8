// The headless world with the headset service driven by a script.
#pragma once

#include "platform/runtime/Engine.h"
#include "platform/xr/ScriptedInputSource.h"
#include "platform/xr/XrInput.h"
#include "support/World.h"

namespace gatehold::test {

class XrTest : public WorldTest {
  protected:
    using When = platform::xr::ScriptedInputSource::When;

    XrTest() { xr().SetSource(&script); }

    platform::xr::XrInput& xr() { return platform::xr::XrInput::Get(); }
    double realtime() { return engine().time().realtimeSinceStartup; }

    platform::xr::ScriptedInputSource script;
};

}  // namespace gatehold::test
