/*
 * Holds what the tutorial checks share: their three data switches and the pass for a missing
 * reference.
 */
#include "tutorial/FlagCheck.h"

#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/runtime/Log.h"

void FlagCheck::Reflect(platform::Registrar<FlagCheck>& r) {
    GATEHOLD_FIELDS(r, CompleteIfCleared, isOptional, isSkip);
}

// The mark is kept per check, so evaluating it every frame warns once.
bool FlagCheck::PassMissing(const char* what) {
    if (!m_MissingLogged) {
        m_MissingLogged = true;
        Debug::LogWarning(
            GetType().Name() + " on " + gameObject()->name + " has no " + what + "; it passes",
            this);
    }
    return true;
}
