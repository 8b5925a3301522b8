// FlagCheckWait: passes once WaitTime seconds of game time have passed at its evaluations: each
// one adds the frame time before comparing. The count starts again when the check becomes
// active. Latches.
#pragma once

#include "tutorial/FlagCheck.h"

class FlagCheckWait : public FlagCheck {
  public:
    static void Reflect(platform::Registrar<FlagCheckWait>& r);

    float WaitTime = 0;
    float _timeCount = 0;

    void OnEnable() override { _timeCount = 0; }
    bool PerformCheck() override;
};
