// RunReport: the report of a `play` run apart from the level's own lines (LevelReport): the
// header with the run's settings, and the machine-readable report of --report-json.
//
// --report-json writes one JSON object (schema: docs/report.schema.json, version 1):
//   version (1), settings {level, scene, pilot, skill, seed, mode, content, store, seconds},
//   outcome (won|lost|timeout|quit), frames, gameTime (s), errors [text],
//   level: null for a scene that is no level, else {
//     end (won|lost|null), endTime, doorBroken, doorBrokenTime, gate {strength, max},
//     score, money, moneyEarned, moneySpent,
//     enemies {spawned, killedByPlayer, killedByTowers, killedByDoor, reachedGate, killedOther,
//              alive},
//     kills [{by, weapon, kills}], kinds [{kind, spawned, killedByPlayer, reachedGate}],
//     spawners [{spawner, spawned, reachedGate}],
//     shots {projectilesLaunched, specialArrowsShot, enemyHits, precision (null without
//            shots), soulsShot, killStatistics},
//     saved {highScoreTable, highScoreRank, score, unlocked [key], set [key]},
//     waves [{number (index + 1), endless, start, duration, cleared, enemies {...}, kills,
//             spawners, gate {strength, max}, score, moneyEarned, moneySpent, scoreTotal,
//             moneyTotal, shots, hits}] },
//   autopilot: null, or {releases, starterShots, soulShots}.
// Times are game seconds. "by" is "player", "tower", "door", "gate" or "unknown".
#pragma once

#include <ostream>
#include <string>

#include "platform/data/Json.h"

struct PlayResult;

namespace app {

// "level nova (scene NOVA_01), pilot auto, skill 0.8, seed 1, mode normal" and a second line
// with the content root and the store.
void PrintRunHeader(std::ostream& out, const PlayResult& run);

platform::JsonValue RunReportJson(const PlayResult& run);

}  // namespace app
