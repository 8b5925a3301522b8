// FlagCheck: the base of the tutorial's checks. A check sits on a flag object (FlagDefinition)
// and answers, at each of the flag's evaluations, whether what it watches has happened.
//
// CompleteIfCleared: when this check passes, the flag clears whatever the others say.
// isOptional: the flag's all-passed is set back to true after this check (see FlagDefinition).
// isSkip: when this check passes, the rest of the flag's category is skipped after the flag.
// Latching checks keep isCleared once they passed and pass from then on.
//
// A check missing what it must watch (a reference the data left empty) passes, with one warning,
// so the flag still clears by its other checks.
#pragma once

#include "platform/object/Component.h"

class FlagCheck : public platform::Component {
  public:
    static void Reflect(platform::Registrar<FlagCheck>& r);

    bool CompleteIfCleared = false;
    bool isOptional = false;
    bool isSkip = false;

    virtual bool PerformCheck() = 0;

    bool cleared() const { return isCleared; }

  protected:
    // Logs once that `what` is missing; answers true (the check passes).
    bool PassMissing(const char* what);

    bool isCleared = false;

  private:
    bool m_MissingLogged = false;
};
