// FlagCheckObjectGrabbed: passes while the hands hold an object whose name contains
// m_GrabbedObjectNameContains.
#pragma once

#include <string>

#include "platform/object/Object.h"
#include "tutorial/FlagCheck.h"

class PlayerHandsManager;

class FlagCheckObjectGrabbed : public FlagCheck {
  public:
    static void Reflect(platform::Registrar<FlagCheckObjectGrabbed>& r);

    platform::Ref<PlayerHandsManager> m_HandsManager;
    std::string m_GrabbedObjectNameContains;

    bool PerformCheck() override;
};
