/*
 * Passes on the wave manager's running flag.
 */
#include "tutorial/FlagCheckWaveStarted.h"

#include "platform/data/Reflect.h"
#include "waves/WavesManagerTwo.h"

void FlagCheckWaveStarted::Reflect(platform::Registrar<FlagCheckWaveStarted>& r) {
    r.Base<FlagCheck>();
}

bool FlagCheckWaveStarted::PerformCheck() {
    // Not latched: a wave that ends between two evaluations goes unseen.
    return WavesManagerTwo::WaveIsRunning;
}
