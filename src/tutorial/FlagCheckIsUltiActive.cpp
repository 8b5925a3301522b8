/*
 * Answers from the ultimate manager's current state, read anew at each evaluation.
 */
#include "tutorial/FlagCheckIsUltiActive.h"

#include "platform/data/Reflect.h"
#include "scoring/UltManager.h"

void FlagCheckIsUltiActive::Reflect(platform::Registrar<FlagCheckIsUltiActive>& r) {
    r.Base<FlagCheck>();
    GATEHOLD_FIELDS(r, Inverted);
}

bool FlagCheckIsUltiActive::PerformCheck() {
    const UltManager* ult = UltManager::Instance();
    // Without a manager inUse is false, so only an Inverted check passes.
    const bool inUse = ult && ult->m_IsUsingUlt;
    return Inverted ? !inUse : inUse;
}
