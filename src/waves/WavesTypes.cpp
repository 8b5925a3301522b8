/*
 * Announces the wave types, the names of the level tags and the reset of the director's statics to
 * the platform, all from one function that has to be called before any of them is needed.
 */
#include "GameTypes.h"
#include "platform/data/Enum.h"
#include "platform/data/Reflect.h"
#include "platform/runtime/Engine.h"
#include "waves/DoorManager.h"
#include "waves/DoorWarning.h"
#include "waves/EnemySpawningValues.h"
#include "waves/LevelTagID.h"
#include "waves/PrisonGateBump.h"
#include "waves/SpawnerSubWave.h"
#include "waves/WaveDefinitionNXT.h"
#include "waves/WaveObject.h"
#include "waves/WaveStarter.h"
#include "waves/WavesManagerTwo.h"

void RegisterWavesTypes() {
    // The director's flags and m_Instance are process-wide, so without this they would carry over
    // into the next engine.
    platform::Engine::AddStaticReset(&WavesManagerTwo::ResetStatics);
    platform::RegisterType<DoorManager>();
    platform::RegisterType<DoorWarning>();
    platform::RegisterType<EnemySpawningValues>();
    platform::RegisterType<PrisonGateBump>();
    platform::RegisterType<WaveRow>();
    platform::RegisterType<SpawnerSubWave>();
    platform::RegisterType<EnemyLevelValues>();
    platform::RegisterType<WaveDefinitionNXT>();
    platform::RegisterType<WaveObject>();
    platform::RegisterType<WaveStarter>();
    platform::RegisterType<WavesManagerTwo>();
    GATEHOLD_ENUM(LevelTagID, tuto, nova, new_era, one, dante);
}
