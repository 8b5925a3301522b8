/*
 * Makes the XR components and input enums known to the platform's type registry. RegisterXrTypes
 * must have run before these types are looked up there, and an enum constant left out of its list
 * gets no name from this function.
 */
#include "platform/EngineTypes.h"
#include "platform/data/Enum.h"
#include "platform/data/Reflect.h"
#include "platform/xr/Grabbable.h"
#include "platform/xr/Grabber.h"
#include "platform/xr/HeadsetState.h"
#include "platform/xr/OverlayLayer.h"
#include "platform/xr/TrackedPoseDriver.h"

namespace platform {

void RegisterXrTypes() {
    RegisterType<xr::Grabbable>();
    RegisterType<xr::Grabber>();
    RegisterType<xr::OverlayLayer>();
    RegisterType<xr::TrackedPoseDriver>();
    GATEHOLD_ENUM(xr::Controller, None, Left, Right, Both, Active);
    GATEHOLD_ENUM(xr::Button, None, One, Two, Start, Thumbstick, IndexTrigger, HandTrigger);
    GATEHOLD_ENUM(xr::Axis1D, IndexTrigger, HandTrigger);
    GATEHOLD_ENUM(xr::TrackedNode, Head, LeftHand, RightHand);
}

}  // namespace platform
