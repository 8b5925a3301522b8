// ControllerInput: one per world scene. Reads the start button (settings menu), keeps track of
// which hand holds the bow and which one draws, and turns the arrow hand's index trigger into
// Bow::Pull and Bow::Release.
#pragma once

#include "platform/object/Component.h"
#include "platform/xr/HeadsetState.h"

class ControllerInput : public platform::Component {
  public:
    // Controller of the arrow hand while a bow is held (Left or Right), None otherwise.
    static inline platform::xr::Controller m_ArrowController = platform::xr::Controller::None;

    // The arrow-drawing hand: Right when the arrow controller is Right, else Left (also with
    // no bow held).
    static platform::xr::Controller GetDominantHand();
    // The bow hand: Left when the arrow controller is Right, else Right.
    static platform::xr::Controller GetNonDominantHand();
};
