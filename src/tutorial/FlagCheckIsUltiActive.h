// FlagCheckIsUltiActive: passes while the ultimate is in use; with Inverted, while it is not.
// A scene without an ultimate manager has no ultimate in use.
#pragma once

#include "tutorial/FlagCheck.h"

class FlagCheckIsUltiActive : public FlagCheck {
  public:
    static void Reflect(platform::Registrar<FlagCheckIsUltiActive>& r);

    bool Inverted = false;

    bool PerformCheck() override;
};
