/*
 * Runs the engine's type registration and then the game folders', behind a static flag set before
 * the first of them, so even a nested call returns at once.
 */
#include "GameTypes.h"

#include "platform/EngineTypes.h"

void RegisterGameTypes() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    platform::RegisterEngineTypes();
    RegisterCoreTypes();
    RegisterEnemiesTypes();
    RegisterWavesTypes();
    RegisterWeaponsTypes();
    RegisterScoringTypes();
    RegisterSceneManagementTypes();
    RegisterInteractionTypes();
    RegisterTowersTypes();
    RegisterHubTypes();
    RegisterTutorialTypes();
    RegisterBossTypes();
}
