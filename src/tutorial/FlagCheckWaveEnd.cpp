/*
 * Passes on the inverse of the wave manager's running flag.
 */
#include "tutorial/FlagCheckWaveEnd.h"

#include "platform/data/Reflect.h"
#include "waves/WavesManagerTwo.h"

void FlagCheckWaveEnd::Reflect(platform::Registrar<FlagCheckWaveEnd>& r) {
    r.Base<FlagCheck>();
}

bool FlagCheckWaveEnd::PerformCheck() {
    // It does not ask whether a wave ran before.
    return !WavesManagerTwo::WaveIsRunning;
}
