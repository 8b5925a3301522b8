// Registration of the game's data types: one function per game folder, each naming its types
// and enums, called in this order by RegisterGameTypes after the engine's own. Programs call
// RegisterGameTypes once when they start, before any content loads.
#pragma once

// Idempotent: a second call does nothing.
void RegisterGameTypes();

void RegisterCoreTypes();
void RegisterEnemiesTypes();
void RegisterWavesTypes();
void RegisterWeaponsTypes();
void RegisterScoringTypes();
void RegisterSceneManagementTypes();
void RegisterInteractionTypes();
void RegisterTowersTypes();
void RegisterHubTypes();
void RegisterTutorialTypes();
void RegisterBossTypes();
