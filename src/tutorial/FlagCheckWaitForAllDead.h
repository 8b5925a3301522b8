// FlagCheckWaitForAllDead: passes while the enemy manager lists no active enemy (and when the
// scene has no enemy manager).
#pragma once

#include "tutorial/FlagCheck.h"

class FlagCheckWaitForAllDead : public FlagCheck {
  public:
    static void Reflect(platform::Registrar<FlagCheckWaitForAllDead>& r);
    bool PerformCheck() override;
};
