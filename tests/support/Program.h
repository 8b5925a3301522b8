// The gatehold binary built with the game tests, for the tests that run the real program.
#pragma once

#include <string>

#include "support/Process.h"

namespace gatehold::test {

inline std::string GateholdBinary() {
    return GATEHOLD_BINARY;
}

}  // namespace gatehold::test
