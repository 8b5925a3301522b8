// FlagCheckSimpleBool: passes while Value is true; SetTrue (bound to events) sets it.
#pragma once

#include "tutorial/FlagCheck.h"

class FlagCheckSimpleBool : public FlagCheck {
  public:
    static void Reflect(platform::Registrar<FlagCheckSimpleBool>& r);

    bool Value = false;

    void SetTrue() { Value = true; }
    bool PerformCheck() override { return Value; }
};
