// LevelScenes: what the scene files of a content root say about its levels, read from the data
// without loading anything: which scene carries a wave director, its level tag, the wave record
// it plays and the identifiers of the scene's enemy spawners. `play --level` finds a level's
// scene here, and `check` matches each wave record's spawner names against the levels that play
// it, makes sure every interaction point carries its logic, every holographic selector has
// buttons and every hub entry's lock key is written by the first launch, that enemies can always
// walk on to an end of the path network, that the tutorial's flags, cues and pictograms hold
// together, and warns of references a shared root name makes ambiguous.
#pragma once

#include <string>
#include <vector>

#include "platform/data/LoadError.h"

namespace platform {
class Content;
}

namespace app {

struct LevelScene {
    std::string scene;     // name in the scene table
    std::string file;      // content path of the scene file
    std::string levelID;   // the director's m_LevelID ("tuto" when the scene leaves it unset)
    std::string levelDef;  // content path of the director's wave record; "" when unset
    std::string director;  // JSON pointer of the director's m_LevelID (of the director if unset)
    std::vector<std::string> spawners;  // SpawnerIdentifier of every EnemySpawner, authored order
};

// Scenes of the scene table with a WavesManagerTwo, in the table's order. Files that cannot be
// read or parsed are left out, with their errors added to `errors` when given (the content check
// reports them too). Every file is read through the content root, so a path that leaves it is
// never opened.
std::vector<LevelScene> FindLevelScenes(const platform::Content& content,
                                        platform::LoadErrors* errors = nullptr);

// One error per wave spawner key that a level playing the record lacks, at the key's JSON
// pointer in the record file. A record path the content refuses (outside the root, a link out of
// it) is not read; the content check reports the path itself.
platform::LoadErrors CheckWaveSpawners(const platform::Content& content,
                                       const std::vector<LevelScene>& levels);

// One error per level scene whose tag an earlier scene of the table has already: a level is
// found by its tag, so only the first could ever be played. At the later director's tag.
platform::LoadErrors CheckLevelTags(const std::vector<LevelScene>& levels);

// One error per ObjectPool whose PoolIndex another pool of the same scene, or of the base scene
// that is loaded beside every scene, declares already: the pool manager keeps the first and
// never hands out the other's copies. Pools written in the scene files are seen; pools inside
// instanced templates are not.
platform::LoadErrors CheckPoolIds(const platform::Content& content);

// One error per TargetPoint of a scene of the table or a template under prefabs/ whose object
// carries no TargetPointLogic (such a point can never be pointed at), at the point's pointer.
platform::LoadErrors CheckTargetPoints(const platform::Content& content);

// One error per Selector of a scene of the table or a template under prefabs/ with no
// VRSimpleButton among its children (it would open nothing), at the selector's pointer.
platform::LoadErrors CheckSelectors(const platform::Content& content);

// One error per SimpleSceneLoading of a scene of the table that is not always unlocked and whose
// m_LockKey is not among the BoolSetup keys of the first-launch records (OnFirstGameLaunch's
// InitialVariables): a missing key refuses the entry at run time.
platform::LoadErrors CheckLockKeys(const platform::Content& content);

// One error per segment that the enemies of a level's spawner can walk into (from the spawner's
// _spawnSegment along TargetSegments) and from which no end of the path network (a segment with
// no successor) can be reached: the successor is drawn at random, so some enemies circle there
// for ever and the level can neither be won nor lost. At the segment's TargetSegments; only the
// first such segment of each way in is named.
platform::LoadErrors CheckPathNetworks(const platform::Content& content,
                                       const std::vector<LevelScene>& levels);

// Warnings: one per object reference (a reference field of a component, or a list of them) of a
// scene of the table whose first name is shared by two or more root objects of the scene it
// reaches: the reference takes the first of them that has the rest of the path, which a renamed
// or reordered object silently changes. Event targets and references inside templates are not
// read.
platform::LoadErrors CheckRootNames(const platform::Content& content);

// One error per tutorial fault of a scene of the table: a flag without checks, a check that names
// nothing to watch, a voice cue whose clip no ClipsList on its object or its parents has, and a
// ShowPicto call whose pictogram has no combination on the scene's board.
platform::LoadErrors CheckTutorials(const platform::Content& content);

}  // namespace app
