/*
 * Adds up frame times until the wait is over.
 */
#include "tutorial/FlagCheckWait.h"

#include "platform/data/Reflect.h"
#include "platform/runtime/Engine.h"

void FlagCheckWait::Reflect(platform::Registrar<FlagCheckWait>& r) {
    r.Base<FlagCheck>();
    GATEHOLD_FIELDS(r, WaitTime);
}

bool FlagCheckWait::PerformCheck() {
    if (isCleared) return true;
    // With frames of 0.02 s, a WaitTime of 0.05 passes at the third evaluation.
    _timeCount += Time::deltaTime();
    if (_timeCount >= WaitTime) isCleared = true;
    return isCleared;
}
