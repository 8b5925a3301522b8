/*
 * Builds the concrete AutoPilotPlayer, so callers depend only on the AutoPilot interface.
 */
#include "app/AutoPilot.h"

#include "app/AutoPilotPlayer.h"

namespace app {

std::unique_ptr<AutoPilot> MakeAutoPilot(const AutoPilotOptions& options) {
    return std::make_unique<AutoPilotPlayer>(options);
}

}  // namespace app
