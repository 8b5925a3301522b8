// RunStats: what one run of a sweep measured, taken from the level's own statistics in the worker
// process (PlayResult), sent to the sweep as one JSON line, and written as a row of runs.csv and
// a line of runs.jsonl.
//
// The columns are a stable format: a figure the game cannot tell yet is an empty cell / null,
// never a made-up 0, so a later build fills the column without changing the format. New figures
// are new columns at the end. Wall time and the worker's error output differ between machines
// and runs, so they appear only in runs.jsonl; runs.csv is the same bytes for the same sweep on
// any machine and any number of workers.
//
// Kills by weapon come from the run statistics' kills by source and weapon name: the player's
// plain arrow ("Projectile") is the bow, the player's other "...Arrow" kinds are special arrows,
// the guns' rays and rounds name their gun ("BulletShooter", "BulletShooterRaycast"), the
// ultimate weapon's shots "Ultimate", a tower's are towers'. The player's kills by any other
// weapon (the explosives) are in no column but the total. runs.jsonl keeps every weapon's count
// as the statistics name it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/balance/SweepPlan.h"
#include "platform/data/Json.h"

struct PlayResult;

namespace app::balance {

struct WaveStats {
    int wave = 0;  // 1-based, as the report counts
    int spawned = 0;
    int killed = 0;   // by the player
    int reached = 0;  // enemies that reached the gate
    float gate = 0;   // gate strength when the wave ended (or the run did)
    float score = 0;  // total score then
    float earned = 0;
    float spent = 0;
};

struct RunStats {
    PlannedRun planned;
    std::string outcome;  // won, lost, timeout, or failed
    std::string failure;  // why a failed run failed: "crashed (signal 11)", "hung ...", "exit 2"
    float gateMax = 0;
    float score = 0;
    int shots = 0, hits = 0, specialShots = 0, soulsShot = 0;
    int kills = 0;  // by the player, all weapons
    std::optional<int> killsBow, killsSpecial, killsTower, killsGun, killsUltimate;
    struct WeaponKills {
        std::string by;      // the source: player, tower, door, gate, unknown
        std::string weapon;  // its name, "" when the source has none
        int kills = 0;
    };
    std::vector<WeaponKills> killsByWeapon;  // in order of first kill
    float moneyEarned = 0, moneySpent = 0;
    float gameTime = 0;  // s
    int64_t frames = 0;
    std::vector<WaveStats> waves;
    // Not part of runs.csv: they differ from machine to machine.
    double wallSeconds = 0;
    std::string errorTail;  // the end of a failed worker's error output

    bool failed() const { return outcome == "failed"; }
    // Gate strength before wave i (0-based): full before the first.
    float GateBefore(size_t i) const;

    static RunStats FromPlay(const PlannedRun& planned, const PlayResult& play);
    static RunStats Failed(const PlannedRun& planned, std::string failure);

    // The worker's line (no wall time), and the full line of runs.jsonl.
    platform::JsonValue ToJson(bool withMachineFields) const;
    static std::optional<RunStats> FromJson(const platform::JsonValue& json, std::string& error);

    static const std::vector<std::string>& CsvColumns();
    std::string CsvRow() const;
};

}  // namespace app::balance
