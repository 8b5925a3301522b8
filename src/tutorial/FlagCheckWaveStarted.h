// FlagCheckWaveStarted: passes while a wave is running.
#pragma once

#include "tutorial/FlagCheck.h"

class FlagCheckWaveStarted : public FlagCheck {
  public:
    static void Reflect(platform::Registrar<FlagCheckWaveStarted>& r);
    bool PerformCheck() override;
};
