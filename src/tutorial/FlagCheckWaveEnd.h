// FlagCheckWaveEnd: passes while no wave is running.
#pragma once

#include "tutorial/FlagCheck.h"

class FlagCheckWaveEnd : public FlagCheck {
  public:
    static void Reflect(platform::Registrar<FlagCheckWaveEnd>& r);
    bool PerformCheck() override;
};
