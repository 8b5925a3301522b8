// LevelScenes: what the scene files of a content root say about its levels, read from the data
// without loading anything: which scene carries a wave director, its level tag, the wave record
// it plays and the identifiers of the scene's enemy spawners. `play --level` finds a level's
// scene here, and `check` matches each wave record's spawner names against the levels that play
// it, makes sure every interaction point carries its logic, every holographic selector has
// buttons and every hub entry's lock key is written by the first launch.
#pragma once

#include <string>
#include <vector>

#include "platform/data/LoadError.h"

namespace platform {
struct ProjectSettings;
}

namespace app {

struct LevelScene {
    std::string scene;     // name in the scene table
    std::string file;      // content path of the scene file
    std::string levelID;   // the director's m_LevelID ("tuto" when the scene leaves it unset)
    std::string levelDef;  // content path of the director's wave record; "" when unset
    std::vector<std::string> spawners;  // SpawnerIdentifier of every EnemySpawner, authored order
};

// Scenes of the scene table with a WavesManagerTwo, in the table's order. Files that cannot be
// read or parsed are left out (the content check reports them).
std::vector<LevelScene> FindLevelScenes(const std::string& root,
                                        const platform::ProjectSettings& settings);

// One error per wave spawner key that a level playing the record lacks, at the key's JSON
// pointer in the record file.
platform::LoadErrors CheckWaveSpawners(const std::string& root,
                                       const std::vector<LevelScene>& levels);

// One error per TargetPoint of a scene of the table or a template under prefabs/ whose object
// carries no TargetPointLogic (such a point can never be pointed at), at the point's pointer.
platform::LoadErrors CheckTargetPoints(const std::string& root,
                                       const platform::ProjectSettings& settings);

// One error per Selector of a scene of the table or a template under prefabs/ with no
// VRSimpleButton among its children (it would open nothing), at the selector's pointer.
platform::LoadErrors CheckSelectors(const std::string& root,
                                    const platform::ProjectSettings& settings);

// One error per SimpleSceneLoading of a scene of the table that is not always unlocked and whose
// m_LockKey is not among the BoolSetup keys of the first-launch records (OnFirstGameLaunch's
// InitialVariables): a missing key refuses the entry at run time.
platform::LoadErrors CheckLockKeys(const std::string& root,
                                   const platform::ProjectSettings& settings);

}  // namespace app
